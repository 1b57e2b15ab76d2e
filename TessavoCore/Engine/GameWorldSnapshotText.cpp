#include "Engine/GameWorldSnapshotText.h"

#include "Engine/GameWorldSnapshotCoding.h"
#include "Foundation/PlainJsonScanner.h"

#include <utility>
#include <vector>

namespace tessavo {

std::string encodeSnapshotText(const GameWorldSnapshot& s) {
    // One small tree per tile: a tree of the whole world costs several times more to build and free.
    const Json shell = snapshotKeyedForm(s, false);
    std::string out;
    out.reserve(256 + 384 * s.tiles.size());
    out += '{';
    bool firstKey = true;
    for (auto it = shell.begin(); it != shell.end(); ++it) {
        if (!firstKey) out += ',';
        firstKey = false;
        out += Json(it.key()).dump();
        out += ':';
        if (it.key() != "tiles") {
            out += it.value().dump();
            continue;
        }
        out += '[';
        bool firstTile = true;
        for (const auto& [coordinate, tile] : s.tiles) {
            if (!firstTile) out += ',';
            firstTile = false;
            out += Json(coordinate).dump();
            out += ',';
            out += Json(tile).dump();
        }
        out += ']';
    }
    out += '}';
    return out;
}

namespace {

// Builds a JSON tree from parser events as the library's own reader does (a repeated key keeps its place
// and takes the later value).
class TreeBuilder {
public:
    Json root;

    bool isEmpty() const { return open_.empty(); }
    std::size_t depth() const { return open_.size(); }

    void value(Json&& v) { place(std::move(v)); }
    void open(Json&& container) { open_.push_back(place(std::move(container))); }
    void close() { open_.pop_back(); }
    void key(const std::string& k) { slot_ = &(*open_.back())[k]; }

private:
    Json* place(Json&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }

    std::vector<Json*> open_;
    Json* slot_ = nullptr;
};

// Parser events for a whole saved world. The elements of the top-level "tiles" array never join the tree:
// each is built alone and decoded at once, so the world is never held twice. A refusal found while decoding
// waits for the end of the text, where the rest of the record is decoded in its usual order; only a syntax
// error stops the parse.
class SnapshotTextReader {
public:
    static constexpr std::size_t kTileKeys = 20;
    static constexpr std::size_t kSmallRecordKeys = 4;

    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return value(Json(v)); }
    bool string(string_t& v) { return value(Json(std::move(v))); }
    bool binary(binary_t& v) { return value(Json::binary(std::move(v))); }

    bool start_object(std::size_t) {
        Json object(Json::value_t::object);
        // Room for a whole tile record at once, and for the small records inside it: growing key by key
        // costs more than the reading itself.
        object.get_ref<Json::object_t&>().reserve(streaming_ && element_.isEmpty() ? kTileKeys : kSmallRecordKeys);
        return open(std::move(object));
    }
    bool end_object() { return close(); }

    bool start_array(std::size_t) {
        if (tilesKeyPending_) {
            tilesKeyPending_ = false;
            streaming_ = true;
            elementCount_ = 0;
            tiles_.emplace();
            shell_.value(Json(Json::value_t::array)); // keeps the key present for the record's decoder
            return true;
        }
        return open(Json(Json::value_t::array));
    }

    bool end_array() {
        if (streaming_ && element_.isEmpty()) {
            streaming_ = false;
            if (elementCount_ % 2 != 0) tiles_->error = keyed::oddFlatMapLength(elementCount_);
            return true;
        }
        return close();
    }

    bool key(string_t& k) {
        if (streaming_) {
            element_.key(k);
            return true;
        }
        if (shell_.depth() == 1 && k == "tiles") {
            // A repeated key takes the later value, whatever the earlier one was.
            tilesKeyPending_ = true;
            tiles_.reset();
        }
        shell_.key(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        throw keyed::invalidJson(e);
    }

    GameWorldSnapshot finish() {
        GameWorldSnapshot snapshot;
        decodeSnapshot(shell_.root, snapshot, tiles_ ? &*tiles_ : nullptr);
        return snapshot;
    }

private:
    bool value(Json&& v) {
        if (!streaming_) {
            tilesKeyPending_ = false;
            shell_.value(std::move(v));
        } else if (element_.isEmpty()) {
            decodeElement(std::move(v));
        } else {
            element_.value(std::move(v));
        }
        return true;
    }

    bool open(Json&& container) {
        if (streaming_) {
            element_.open(std::move(container));
        } else {
            tilesKeyPending_ = false;
            shell_.open(std::move(container));
        }
        return true;
    }

    bool close() {
        if (!streaming_) {
            shell_.close();
            return true;
        }
        element_.close();
        if (element_.isEmpty()) decodeElement(std::move(element_.root));
        return true;
    }

    // Elements alternate coordinate and tile; a later tile for the same coordinate replaces the earlier.
    void decodeElement(Json&& element) {
        const std::size_t index = elementCount_++;
        if (tiles_->error) return;
        try {
            if (index % 2 == 0)
                coordinate_ = keyed::decodeValue<HexCoordinate>(element);
            else
                tiles_->tiles.insert_or_assign(coordinate_, keyed::decodeValue<HexTile>(element));
        } catch (const DecodingError& e) {
            tiles_->error = e.prefixed("[" + std::to_string(index - index % 2) + "]");
        }
    }

    TreeBuilder shell_;
    TreeBuilder element_;
    bool tilesKeyPending_ = false;
    bool streaming_ = false;
    std::size_t elementCount_ = 0;
    HexCoordinate coordinate_;
    std::optional<StreamedSnapshotTiles> tiles_;
};

} // namespace

GameWorldSnapshot decodeSnapshotText(std::string_view text) {
    {
        SnapshotTextReader reader;
        if (PlainJsonScanner(text).scan(reader)) return reader.finish();
    }
    // Text the fast scanner does not take, valid or not: the library reads it again and words any error.
    SnapshotTextReader reader;
    Json::sax_parse(text.begin(), text.end(), &reader);
    return reader.finish();
}

} // namespace tessavo
