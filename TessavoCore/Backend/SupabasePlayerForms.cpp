/*
 * Fills a name row from JSON, id first, with no default for either column.
 */
#include "Backend/SupabasePlayerForms.h"

#include "Foundation/Keyed.h"

namespace tessavo {

void from_json(const ParsedJson& j, SupabasePlayerNameRow& row) {
    row.id = keyed::required<std::string>(j, "id");
    row.username = keyed::required<std::string>(j, "username");
}

} // namespace tessavo
