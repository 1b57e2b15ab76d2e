/*
 * Builds row conditions as plain data and looks them up again, so a store can ask a query what it
 * filters on. Nothing is sent or checked here.
 */
#include "Backend/BackendRowStore.h"

namespace tessavo {

// The braces follow the member order of RowFilter; the empty third entry is otherColumn, which
// eitherEquals alone fills.
RowFilter RowFilter::equals(std::string column, std::string value) {
    return RowFilter{Kind::equals, std::move(column), {}, {std::move(value)}};
}

RowFilter RowFilter::oneOf(std::string column, std::vector<std::string> values) {
    return RowFilter{Kind::oneOf, std::move(column), {}, std::move(values)};
}

RowFilter RowFilter::notNull(std::string column) { return RowFilter{Kind::notNull, std::move(column), {}, {}}; }

RowFilter RowFilter::eitherEquals(std::string column, std::string otherColumn, std::string value) {
    return RowFilter{Kind::eitherEquals, std::move(column), std::move(otherColumn), {std::move(value)}};
}

RowQuery RowQuery::inShard(const HexShardID& shard) {
    return RowQuery{.filters = {RowFilter::equals("shard_id", shard.description())}, .columns = "*"};
}

// The pointer refers into filters and is valid only while that vector is unchanged.
const RowFilter* RowQuery::filterOn(std::string_view column, RowFilter::Kind kind) const {
    for (const auto& filter : filters)
        if (filter.kind == kind && filter.column == column) return &filter;
    return nullptr;
}

std::optional<std::string> RowQuery::equalTo(std::string_view column) const {
    const RowFilter* filter = filterOn(column, RowFilter::Kind::equals);
    if (!filter) return std::nullopt;
    // RowFilter::equals stores exactly one value, so front() has something to return; a filter
    // built by hand must do the same.
    return filter->values.front();
}

} // namespace tessavo
