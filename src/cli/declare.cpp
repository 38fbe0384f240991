/*
 * Maps positional words onto declared named arguments and derives the count rule those arguments
 * imply.
 */
#include "cli/declare.h"

#include <algorithm>

namespace quillmar::cli {

std::vector<std::optional<std::string>> assignArguments(const std::vector<Argument>& arguments,
                                                       const std::vector<std::string>& words) {
    std::vector<std::optional<std::string>> assigned(arguments.size());
    const auto required = std::count_if(arguments.begin(), arguments.end(),
                                        [](const Argument& a) { return a.presence == Presence::Required; });
    // optionalLeft is how many words remain for optional arguments: with arguments (required a,
    // optional b, optional c) and words "x" and "y", it is 1, so a gets "x", b gets "y" and c
    // stays empty.
    auto optionalLeft = static_cast<long>(words.size()) - required;
    size_t next = 0;
    for (size_t i = 0; i < arguments.size() && next < words.size(); ++i) {
        switch (arguments[i].presence) {
            case Presence::Required: assigned[i] = words[next++]; break;
            case Presence::Optional:
                if (optionalLeft > 0) {
                    assigned[i] = words[next++];
                    --optionalLeft;
                }
                break;
            // The variadic argument keeps only the first remaining word and ends the loop; the
            // full word list reaches options through Declare::words.
            case Presence::Variadic: assigned[i] = words[next++]; next = words.size(); break;
        }
    }
    return assigned;
}

ArgsRule argsRuleOf(const std::vector<Argument>& arguments) {
    int required = 0;
    int optional = 0;
    for (const auto& argument : arguments) {
        if (argument.presence == Presence::Variadic) return ArgsRule::any();
        (argument.presence == Presence::Required ? required : optional) += 1;
    }
    if (required + optional == 0) return ArgsRule::none();
    if (required == 0) return ArgsRule::atMost(optional);
    if (optional == 0) return ArgsRule::exactly(required);
    // One required and two optional arguments give range(1, 3).
    return ArgsRule::range(required, required + optional);
}

}  // namespace quillmar::cli
