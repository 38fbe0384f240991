#pragma once
// Fetching every page of a list: page 1 first, which says how many pages
// there are, then pages 2..N side by side, at most kConcurrentPages at a
// time. The answer is whole or an error: a failure on any page fails it.
//
//   auto all = fetchEveryPage<IssueList>([&](int64_t page) { return fetchPage(page); }, &IssueList::Issues);
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace quillmar::backend {

inline constexpr int64_t kMaxPages = 100;
inline constexpr size_t kConcurrentPages = 4;

// "the list has 137 pages, more than the 100 fetched at once" (TooManyPages,
// with the count, "137" or "more than 100", as subject).
Error tooManyPagesError(const std::string& pages);

// Runs task(0) .. task(count - 1) on at most `width` threads. Tasks not yet
// started when one fails are not started; of the failures, the one of the
// lowest index is returned.
Status forEachConcurrently(size_t count, size_t width, const std::function<Status(size_t)>& task);

// For lists whose pages carry Pagination.Page/TotalPages/TotalItems. The
// result holds the items of every page in page order; its pagination says
// what was fetched: page and total pages the number of pages, total items
// the number of items.
template <class List, class Items>
Result<List> fetchEveryPage(const std::function<Result<List>(int64_t)>& fetchPage, Items List::*items) {
    auto first = fetchPage(1);
    if (!first) return first.error();
    const int64_t pages = std::max<int64_t>(first->Pagination.TotalPages, 1);
    if (pages > kMaxPages) return tooManyPagesError(std::to_string(pages));

    std::vector<std::optional<List>> rest(static_cast<size_t>(pages - 1));
    Status fetched = forEachConcurrently(rest.size(), kConcurrentPages, [&](size_t index) -> Status {
        auto page = fetchPage(static_cast<int64_t>(index) + 2);
        if (!page) return page.error();
        rest[index] = std::move(*page);
        return success();
    });
    if (!fetched) return fetched.error();

    List all = std::move(*first);
    auto& allItems = all.*items;
    for (auto& page : rest)
        for (auto& item : (*page).*items) allItems.push_back(std::move(item));
    all.Pagination.Page = pages;
    all.Pagination.TotalPages = pages;
    all.Pagination.TotalItems = static_cast<int64_t>(allItems.size());
    return all;
}

// For lists whose pages say only whether another follows
// (Pagination.HasMore): the pages are fetched one after another. The result's
// page is the number of pages fetched and HasMore is false.
template <class List, class Items>
Result<List> fetchPagesWhileMore(const std::function<Result<List>(int64_t)>& fetchPage, Items List::*items) {
    auto first = fetchPage(1);
    if (!first) return first.error();
    List all = std::move(*first);
    int64_t pages = 1;
    for (bool more = all.Pagination.HasMore; more; ++pages) {
        if (pages == kMaxPages) return tooManyPagesError("more than " + std::to_string(kMaxPages));
        auto page = fetchPage(pages + 1);
        if (!page) return page.error();
        for (auto& item : (*page).*items) (all.*items).push_back(std::move(item));
        more = page->Pagination.HasMore;
    }
    all.Pagination.Page = pages;
    all.Pagination.HasMore = false;
    return all;
}

}  // namespace quillmar::backend
