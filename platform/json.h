// JSON reading and writing for the rest of the game, without exposing the JSON library.
//
// JsonValue is a read-only view into a parsed document (cheap to copy; it keeps the document
// alive). It remembers the path it was reached by ("components[0].initiative"), so content
// validation can name the key that is wrong. JsonWriter builds compact text in the order the
// caller writes keys, which is how stored records keep their declaration order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class JsonValue {
  public:
    JsonValue() = default;

    // Parses text; on malformed input (including a number beyond the double range) returns a
    // null value and fills *error (when given) with what is wrong and where. With uniqueKeys an
    // object holding a key twice is malformed too ("components[0]: duplicate key \"type\"").
    static JsonValue parse(std::string_view text, std::string* error = nullptr, bool uniqueKeys = false);

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isInteger() const;  // a number without fraction or exponent part
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    bool asBool() const;
    long long asInt64() const;
    double asDouble() const;
    std::string asString() const;

    std::size_t size() const;                   // array or object length, else 0
    JsonValue at(std::size_t i) const;          // array element, null when out of range
    JsonValue get(std::string_view key) const;  // object member, null when missing
    bool has(std::string_view key) const;
    std::vector<std::string> keys() const;  // object keys in document order

    std::string dump() const;  // compact text
    const std::string& path() const { return path_; }
    std::string describeType() const;  // "a number", "a text", ... for error messages

  private:
    JsonValue(std::shared_ptr<const void> doc, const void* node, std::string path)
        : doc_(std::move(doc)), node_(node), path_(std::move(path)) {}
    std::shared_ptr<const void> doc_;
    const void* node_ = nullptr;
    std::string path_;
};

// Writes compact JSON text. Keys and values are written in call order.
class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view k);
    JsonWriter& value(long long v);
    JsonWriter& value(int v) { return value(static_cast<long long>(v)); }
    JsonWriter& value(unsigned v) { return value(static_cast<long long>(v)); }
    JsonWriter& value(double v);
    JsonWriter& value(float v);
    JsonWriter& value(bool v);
    JsonWriter& value(std::string_view v);
    JsonWriter& value(const char* v) { return value(std::string_view(v)); }
    JsonWriter& value(const std::string& v) { return value(std::string_view(v)); }
    JsonWriter& null();
    JsonWriter& raw(std::string_view jsonText);  // an already encoded value
    const std::string& str() const { return out_; }

    static std::string quote(std::string_view s);

  private:
    void separator();
    std::string out_;
    std::vector<bool> first_;  // per open container: no element written yet
    bool afterKey_ = false;
};

}  // namespace plat
