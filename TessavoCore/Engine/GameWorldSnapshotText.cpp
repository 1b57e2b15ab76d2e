#include "Engine/GameWorldSnapshotText.h"

#include "Engine/GameWorldSnapshotCoding.h"
#include "Foundation/JsonNesting.h"
#include "Foundation/PlainJsonScanner.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessavo {

using namespace std::string_view_literals;

namespace {

// The pieces of a tile's keyed form, written straight to text exactly as the JSON library writes the tree
// (to_json of HexTile and its members): building and freeing a small tree per tile cost more than the
// writing itself. Rare members (landmarks, traps) still go through their trees.

void appendText(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80) {
            // Escapes, and other scripts, which the library also checks for valid UTF-8.
            out += Json(std::string(text)).dump();
            return;
        }
    }
    out += '"';
    out += text;
    out += '"';
}

void appendInteger(std::string& out, std::int64_t value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

void appendBool(std::string& out, bool value) { out += value ? "true"sv : "false"sv; }

void appendCoordinate(std::string& out, const HexCoordinate& c) {
    out += "{\"q\":"sv;
    appendInteger(out, c.q);
    out += ",\"r\":"sv;
    appendInteger(out, c.r);
    out += '}';
}

void appendResources(std::string& out, const ResourceBundle& bundle) {
    out += "{\"amounts\":{"sv;
    bool first = true;
    for (const auto& [type, amount] : bundle.amounts) {
        if (amount < 1) continue;
        if (!first) out += ',';
        first = false;
        appendText(out, rawValue(type));
        out += ':';
        appendInteger(out, amount);
    }
    out += "}}"sv;
}

void appendTile(std::string& out, const HexTile& tile) {
    out += "{\"coordinate\":"sv;
    appendCoordinate(out, tile.coordinate);
    if (const auto* owned = std::get_if<TileOwnership::Owned>(&tile.ownership.value)) {
        out += ",\"ownership\":{\"owned\":{\"playerID\":"sv;
        appendText(out, owned->playerID);
        out += "}}"sv;
    } else {
        out += ",\"ownership\":{\"wild\":{}}"sv;
    }
    out += ",\"biome\":"sv;
    appendText(out, rawValue(tile.biome));
    out += ",\"naturalResources\":"sv;
    appendResources(out, tile.naturalResources);
    out += ",\"hx\":"sv;
    appendInteger(out, tile.hx);
    out += ",\"attackLevel\":"sv;
    appendInteger(out, tile.attackLevel);
    out += ",\"defenseLevel\":"sv;
    appendInteger(out, tile.defenseLevel);
    if (tile.improvement) {
        out += ",\"improvement\":"sv;
        appendText(out, rawValue(*tile.improvement));
    }
    out += ",\"structureTier\":"sv;
    appendInteger(out, tile.structureTier);
    out += ",\"isHomeBase\":"sv;
    appendBool(out, tile.isHomeBase);
    out += ",\"discoveredByPlayerIDs\":["sv;
    bool first = true;
    for (const auto& id : tile.discoveredByPlayerIDs) {
        if (!first) out += ',';
        first = false;
        appendText(out, id);
    }
    out += "],\"starterShieldTurns\":"sv;
    appendInteger(out, tile.starterShieldTurns);
    out += ",\"walkProgress\":"sv;
    // The library's own shortest form of a real; most tiles were never walked, and 0 is written as it does.
    if (tile.walkProgress == 0 && !std::signbit(tile.walkProgress))
        out += "0.0"sv;
    else
        out += Json(tile.walkProgress).dump();
    out += ",\"isUnderSiege\":"sv;
    appendBool(out, tile.isUnderSiege);
    out += ",\"lastTendedTurn\":"sv;
    appendInteger(out, tile.lastTendedTurn);
    out += ",\"turnsNeglected\":"sv;
    appendInteger(out, tile.turnsNeglected);
    if (tile.landmark) {
        out += ",\"landmark\":"sv;
        out += Json(*tile.landmark).dump();
    }
    if (tile.trap) {
        out += ",\"trap\":"sv;
        out += Json(*tile.trap).dump();
    }
    if (tile.siphonPreferredDirection) {
        out += ",\"siphonPreferredDirection\":"sv;
        appendText(out, *tile.siphonPreferredDirection);
    }
    out += '}';
}

} // namespace

std::string encodeSnapshotText(const GameWorldSnapshot& s) {
    // The tiles are written straight to text; the rest of the world is small and goes through its tree.
    const Json shell = snapshotKeyedForm(s, false);
    std::string out;
    out.reserve(256 + 384 * s.tiles.size());
    out += '{';
    bool firstKey = true;
    for (auto it = shell.begin(); it != shell.end(); ++it) {
        if (!firstKey) out += ',';
        firstKey = false;
        appendText(out, it.key());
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
            appendCoordinate(out, coordinate);
            out += ',';
            appendTile(out, tile);
        }
        out += ']';
    }
    out += '}';
    return out;
}

namespace {

// One tile, or its coordinate, in exactly the text appendTile writes for a tile without a landmark or a
// trap, read straight into the value with the rules of their from_json. Anything else (spaces, another key
// order, other number forms, numbers out of range, landmarks, traps, unknown names) reads nothing, and the
// element goes through its tree, which also words any refusal.
class CanonicalTileReader {
public:
    CanonicalTileReader(const char* p, const char* end) : p_(p), end_(end) {}

    const char* readCoordinate(HexCoordinate& c) { return coordinate(c) ? p_ : nullptr; }

    const char* readTile(HexTile& tile) {
        if (!literal("{\"coordinate\":") || !coordinate(tile.coordinate) || !literal(",\"ownership\":{"))
            return nullptr;
        if (literal("\"wild\":{}}")) {
            tile.ownership = TileOwnership::wild();
        } else if (literal("\"owned\":{\"playerID\":") && text() && literal("}}")) {
            tile.ownership = TileOwnership::owned(text_);
        } else {
            return nullptr;
        }
        if (!literal(",\"biome\":") || !text()) return nullptr;
        tile.biome = terrainBiomeFromStoredName(text_);
        if (!literal(",\"naturalResources\":") || !resources(tile.naturalResources)) return nullptr;
        if (!literal(",\"hx\":") || !integer(tile.hx) || !literal(",\"attackLevel\":") ||
            !integer(tile.attackLevel) || !literal(",\"defenseLevel\":") || !integer(tile.defenseLevel))
            return nullptr;
        if (literal(",\"improvement\":")) {
            if (!text()) return nullptr;
            tile.improvement = fromLegacyRawValue(text_);
        }
        std::int64_t storedTier = 0;
        if (!literal(",\"structureTier\":") || !integer(storedTier, kAnyInteger)) return nullptr;
        tile.structureTier = HexTile::storedStructureTier(tile.improvement.has_value(), storedTier);
        if (!literal(",\"isHomeBase\":") || !boolean(tile.isHomeBase) ||
            !literal(",\"discoveredByPlayerIDs\":[") || !discoveredBy(tile.discoveredByPlayerIDs) ||
            !literal(",\"starterShieldTurns\":") || !integer(tile.starterShieldTurns) ||
            !literal(",\"walkProgress\":") || !real(tile.walkProgress) || !literal(",\"isUnderSiege\":") ||
            !boolean(tile.isUnderSiege) || !literal(",\"lastTendedTurn\":") || !integer(tile.lastTendedTurn) ||
            !literal(",\"turnsNeglected\":") || !integer(tile.turnsNeglected))
            return nullptr;
        if (literal(",\"siphonPreferredDirection\":")) {
            if (!text()) return nullptr;
            tile.siphonPreferredDirection = text_;
        }
        return literal("}") ? p_ : nullptr;
    }

private:
    bool literal(std::string_view expected) {
        if (static_cast<std::size_t>(end_ - p_) < expected.size() ||
            std::memcmp(p_, expected.data(), expected.size()) != 0)
            return false;
        p_ += expected.size();
        return true;
    }

    bool coordinate(HexCoordinate& c) {
        return literal("{\"q\":") && integer(c.q, keyed::kGridCoordinateLimit) && literal(",\"r\":") &&
               integer(c.r, keyed::kGridCoordinateLimit) && literal("}");
    }

    // An integer within ±limit, as its from_json reads it (kAnyInteger for one read whole).
    static constexpr std::int64_t kAnyInteger = std::numeric_limits<std::int64_t>::max();
    bool integer(std::int64_t& value, std::int64_t limit = keyed::kIntegerLimit) {
        bool isInteger = false;
        const char* after = PlainJsonScanner::numberEnd(p_, end_, isInteger);
        if (!after || !isInteger || !PlainJsonScanner::readInteger(p_, after, value) ||
            (limit != kAnyInteger && !keyed::isWithin(value, limit)))
            return false;
        p_ = after;
        return true;
    }

    // Reals are written with a fraction or an exponent; an integer in their place takes the tree.
    bool real(double& value) {
        bool isInteger = true;
        const char* after = PlainJsonScanner::numberEnd(p_, end_, isInteger);
        if (!after || isInteger || !PlainJsonScanner::readReal(p_, after, value)) return false;
        p_ = after;
        return true;
    }

    bool boolean(bool& value) {
        if (literal("true")) {
            value = true;
        } else if (literal("false")) {
            value = false;
        } else {
            return false;
        }
        return true;
    }

    bool text() { return p_ != end_ && *p_ == '"' && PlainJsonScanner::readString(p_, end_, text_); }

    // {"amounts":{...}} with known names, each once; amounts below 1 are dropped as the bundle's reader does.
    bool resources(ResourceBundle& bundle) {
        bundle = ResourceBundle();
        if (!literal("{\"amounts\":{")) return false;
        unsigned seen = 0; // one bit per resource type
        if (!literal("}")) {
            while (true) {
                std::int64_t amount = 0;
                if (!text()) return false;
                const auto type = fromRawValue<ResourceType>(text_);
                if (!type) return false;
                const unsigned bit = 1u << static_cast<unsigned>(*type);
                if ((seen & bit) != 0 || !literal(":") || !integer(amount, kAnyInteger)) return false;
                if (amount > keyed::kIntegerLimit) return false;
                seen |= bit;
                if (amount >= 1) bundle.amounts[*type] = amount;
                if (literal("}")) break;
                if (!literal(",")) return false;
            }
        }
        return literal("}");
    }

    bool discoveredBy(std::set<std::string>& ids) {
        if (literal("]")) return true;
        while (true) {
            if (!text()) return false;
            ids.insert(text_);
            if (literal("]")) return true;
            if (!literal(",")) return false;
        }
    }

    const char* p_;
    const char* end_;
    std::string text_;
};

// Builds a JSON tree from parser events as the library's own reader does (a repeated key takes the later
// value), in the reading form, so that an object of many keys costs no more than its size.
class TreeBuilder {
public:
    ParsedJson root;

    bool isEmpty() const { return open_.empty(); }
    std::size_t depth() const { return open_.size(); }

    void value(ParsedJson&& v) { place(std::move(v)); }
    void open(ParsedJson&& container) { open_.push_back(place(std::move(container))); }
    void close() { open_.pop_back(); }
    void key(const std::string& k) { slot_ = &(*open_.back())[k]; }

private:
    ParsedJson* place(ParsedJson&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        ParsedJson& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }

    std::vector<ParsedJson*> open_;
    ParsedJson* slot_ = nullptr;
};

// Parser events for a whole saved world. The elements of the top-level "tiles" array never join the tree:
// each is built alone and decoded at once, so the world is never held twice. A refusal found while decoding
// waits for the end of the text, where the rest of the record is decoded in its usual order; only a syntax
// error stops the parse.
class SnapshotTextReader {
public:
    using number_integer_t = ParsedJson::number_integer_t;
    using number_unsigned_t = ParsedJson::number_unsigned_t;
    using number_float_t = ParsedJson::number_float_t;
    using string_t = ParsedJson::string_t;
    using binary_t = ParsedJson::binary_t;

    bool null() { return value(ParsedJson(nullptr)); }
    bool boolean(bool v) { return value(ParsedJson(v)); }
    bool number_integer(number_integer_t v) { return value(ParsedJson(v)); }
    bool number_unsigned(number_unsigned_t v) { return value(ParsedJson(v)); }
    bool number_float(number_float_t v, const string_t&) { return value(ParsedJson(v)); }
    bool string(string_t& v) { return value(ParsedJson(std::move(v))); }
    bool binary(binary_t& v) { return value(ParsedJson::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(ParsedJson(ParsedJson::value_t::object)); }
    bool end_object() { return close(); }

    bool start_array(std::size_t) {
        if (tilesKeyPending_) {
            tilesKeyPending_ = false;
            streaming_ = true;
            elementCount_ = 0;
            tiles_.emplace();
            shell_.value(ParsedJson(ParsedJson::value_t::array)); // keeps the key present for the record's decoder
            return true;
        }
        return open(ParsedJson(ParsedJson::value_t::array));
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

    // Called by the fast scanner before each value: a tile or coordinate of the tiles array in the form this
    // program writes is read straight from the text.
    const char* readValueText(const char* p, const char* end) {
        if (!streaming_ || !element_.isEmpty() || tiles_->error) return nullptr;
        CanonicalTileReader reader(p, end);
        if (elementCount_ % 2 == 0) {
            HexCoordinate coordinate;
            const char* after = reader.readCoordinate(coordinate);
            if (!after) return nullptr;
            coordinate_ = coordinate;
            ++elementCount_;
            return after;
        }
        HexTile tile;
        const char* after = reader.readTile(tile);
        if (!after) return nullptr;
        tiles_->tiles.insert_or_assign(coordinate_, std::move(tile));
        ++elementCount_;
        return after;
    }

    GameWorldSnapshot finish() {
        GameWorldSnapshot snapshot;
        decodeSnapshot(shell_.root, snapshot, tiles_ ? &*tiles_ : nullptr);
        return snapshot;
    }

private:
    bool value(ParsedJson&& v) {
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

    bool open(ParsedJson&& container) {
        // A saved world nests a few levels: text of brackets is refused before it builds a tree.
        if (shell_.depth() + element_.depth() >= keyed::kMaxNestingDepth) throw keyed::tooDeeplyNested();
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
    void decodeElement(ParsedJson&& element) {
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
    ParsedJson::sax_parse(text.begin(), text.end(), &reader);
    return reader.finish();
}

} // namespace tessavo
