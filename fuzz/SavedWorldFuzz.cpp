// Saved worlds: the text reader (a fast scanner, then the library for anything else) and the keyed tree
// agree on every text, and a world read once is written and read back unchanged.

#include "FuzzSupport.h"

#include "Engine/GameWorldSnapshot.h"
#include "Engine/GameWorldSnapshotText.h"

#include <optional>
#include <string>

using namespace tessavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    std::optional<GameWorldSnapshot> read;
    std::string refusal;
    try {
        read = decodeSnapshotText(text);
    } catch (const DecodingError& e) {
        refusal = e.what();
    }
    std::optional<GameWorldSnapshot> tree;
    try {
        tree = keyed::parseJson(text).get<GameWorldSnapshot>();
    } catch (const DecodingError& e) {
        fuzz::require(!read && refusal == e.what(), "the text reader refuses as the tree does");
    }
    if (!read) {
        fuzz::require(!tree, "the text reader reads what the tree reads");
        return 0;
    }
    fuzz::require(tree && *tree == *read, "the text reader and the tree read the same world");
    const std::string written = encodeSnapshotText(*read);
    fuzz::require(written == Json(*read).dump(), "the text writer writes what the tree writes");
    fuzz::require(decodeSnapshotText(written) == *read, "a world read back is the world written");
    return 0;
}
