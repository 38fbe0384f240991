#pragma once
// A non-owning reference to a callable, for callbacks across a compilation
// boundary: one pointer to the callable and one to a function that calls it.
// The callable must outlive the reference (pass lambdas directly as arguments).
#include <type_traits>
#include <utility>

namespace quillmar {

template <class Signature>
class FunctionRef;

template <class R, class... A>
class FunctionRef<R(A...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, A...>)
    FunctionRef(F&& callable)  // NOLINT: converts implicitly, like std::function
        : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* target, A... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(target))(std::forward<A>(args)...);
          }) {}

    R operator()(A... args) const { return call_(callable_, std::forward<A>(args)...); }

private:
    void* callable_;
    R (*call_)(void*, A...);
};

}  // namespace quillmar
