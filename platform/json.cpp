/*
 * Parsing builds one shared nlohmann tree and hands out small views of it: a node pointer, a share
 * in the tree's ownership and the path walked so far. A lookup that fails gives a view with a path
 * but no node, so at() and get() can be chained unchecked, and the typed getters then return
 * false, zero or an empty string. Writing needs no tree: calls append to one string, and
 * separator() runs before each key, value or opening bracket to place the commas. Begin and end
 * calls have to pair up.
 */
#include "platform/json.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace plat {

namespace {
using Node = nlohmann::ordered_json;
// The header holds nodes as const void*, which keeps the library's types out of it. p must be
// non-null and point to a Node, so callers test node_ first.
const Node& node(const void* p) {
    return *static_cast<const Node*>(p);
}
}  // namespace

namespace {

// Keeps track of where the parser is, so a repeated key can be named by its path.
class KeyChecker {
  public:
    // The parser calls this for each event in text order. A repeat has to be caught here, because
    // the finished tree holds a key once and no longer shows that it came twice.
    bool operator()(int, Node::parse_event_t event, Node& parsed) {
        using E = Node::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                // Counts the new container in its parent while the parent is still on top; after
                // the push, element() would count in the new frame instead.
                element();
                stack_.push_back({event == E::array_start, 0, {}, {}});
                break;
            case E::key: {
                Frame& f = stack_.back();
                f.key = parsed.get<std::string>();
                // For {"components":[{"type":1,"type":2}]} the stack is object, array, object when
                // the second "type" arrives. insert() reports it as already present and the
                // message starts with "components[0]: ".
                if (!f.keys.insert(f.key).second) throw Repeated{path() + "duplicate key \"" + f.key + "\""};
                break;
            }
            case E::value:
                element();
                break;
            case E::object_end:
            case E::array_end:
                stack_.pop_back();
                break;
        }
        // True tells the parser to keep the value in the tree; false would discard it.
        return true;
    }
    // Not derived from a library exception, so it passes the first two handlers in parse() and
    // reaches its own.
    struct Repeated {
        std::string message;
    };

  private:
    struct Frame {
        bool array;
        std::size_t next;  // index of the next element of an array
        std::string key;   // the key being read in an object
        std::set<std::string> keys;
    };
    // next is raised as an element begins, so the element being read has index next - 1. Object
    // members are not counted; they are named by key.
    void element() {
        if (!stack_.empty() && stack_.back().array) ++stack_.back().next;
    }
    // The path of the innermost open object, as JsonValue::path() writes it, with ": " after it.
    std::string path() const {
        std::string out;
        // Each frame is named by its parent: the index in an array, the key in an object. The root
        // has no parent, so the loop starts at 1.
        for (std::size_t i = 1; i < stack_.size(); ++i) {
            const Frame& parent = stack_[i - 1];
            if (parent.array) {
                out += "[" + std::to_string(parent.next - 1) + "]";
            } else {
                out += (out.empty() ? "" : ".") + parent.key;
            }
        }
        return (out.empty() ? "(top)" : out) + ": ";
    }
    std::vector<Frame> stack_;
};

}  // namespace

JsonValue JsonValue::parse(std::string_view text, std::string* error, bool uniqueKeys) {
    auto doc = std::make_shared<Node>();
    std::string problem;
    try {
        if (uniqueKeys) {
            *doc = Node::parse(text.begin(), text.end(), KeyChecker());
        } else {
            *doc = Node::parse(text.begin(), text.end());
        }
    } catch (const nlohmann::json::parse_error& e) {
        problem = "parse error at byte " + std::to_string(e.byte);
    } catch (const nlohmann::json::exception& e) {
        // A number beyond the double range (1e400) is an out_of_range, not a parse_error.
        problem = e.what();
        // Library messages begin with a bracketed exception name; cut through "] " so just the
        // readable part is left.
        if (const auto close = problem.find("] "); close != std::string::npos) problem.erase(0, close + 2);
    } catch (const KeyChecker::Repeated& r) {
        problem = r.message;
    }
    if (!problem.empty()) {
        // *error is written on failure alone. A text holding just null also yields a null value,
        // so callers tell the two apart by whether *error was filled.
        if (error) *error = problem;
        return {};
    }
    const void* root = doc.get();
    // The handle shares ownership with doc, so the tree lives as long as some view of it does and
    // is destroyed as a Node despite the void type. The root's path is empty.
    return JsonValue(std::shared_ptr<const void>(doc, doc.get()), root, "");
}

// True for a missing node as well as for a JSON null; has() or describeType() tells them apart.
bool JsonValue::isNull() const {
    return !node_ || node(node_).is_null();
}
bool JsonValue::isBool() const {
    return node_ && node(node_).is_boolean();
}
bool JsonValue::isNumber() const {
    return node_ && node(node_).is_number();
}
// Goes by how the number was written: 3 is an integer, while 3.0 and 1e3 are stored as floating
// point.
bool JsonValue::isInteger() const {
    return node_ && node(node_).is_number_integer();
}
bool JsonValue::isString() const {
    return node_ && node(node_).is_string();
}
bool JsonValue::isArray() const {
    return node_ && node(node_).is_array();
}
bool JsonValue::isObject() const {
    return node_ && node(node_).is_object();
}

bool JsonValue::asBool() const {
    return isBool() && node(node_).get<bool>();
}
long long JsonValue::asInt64() const {
    if (!isNumber()) return 0;
    const Node& n = node(node_);
    // Saturate instead of wrapping, so 18446744073709551615 fails range checks rather than reading as -1.
    if (n.is_number_unsigned() && n.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
        return LLONG_MAX;
    // Covers signed and the remaining unsigned integers without passing through double, which
    // would round values above 2^53.
    if (n.is_number_integer()) return n.get<long long>();
    // Saturate a fraction too: casting a double beyond the range of long long is undefined.
    const double d = n.get<double>();
    if (std::isnan(d)) return 0;
    // The limit lies a little inside the range of long long (about 9.223e18), so the cast below
    // cannot overflow. It truncates towards zero: -2.7 gives -2.
    if (d >= 9.2e18) return LLONG_MAX;
    if (d <= -9.2e18) return LLONG_MIN;
    return static_cast<long long>(d);
}
double JsonValue::asDouble() const {
    return isNumber() ? node(node_).get<double>() : 0.0;
}
std::string JsonValue::asString() const {
    return isString() ? node(node_).get<std::string>() : std::string();
}

std::size_t JsonValue::size() const {
    if (isArray() || isObject()) return node(node_).size();
    return 0;
}

// A wrong type or index still extends the path, so at(5) on "units" reports "units[5]" as missing.
JsonValue JsonValue::at(std::size_t i) const {
    if (!isArray() || i >= node(node_).size())
        return JsonValue(doc_, nullptr, path_ + "[" + std::to_string(i) + "]");
    return JsonValue(doc_, &node(node_)[i], path_ + "[" + std::to_string(i) + "]");
}

// The key joins the path with a dot, except at the root, where it stands alone. Calling this on a
// missing value gives another missing value with a longer path.
JsonValue JsonValue::get(std::string_view key) const {
    std::string p = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    if (!isObject()) return JsonValue(doc_, nullptr, p);
    const Node& n = node(node_);
    auto it = n.find(key);
    if (it == n.end()) return JsonValue(doc_, nullptr, p);
    return JsonValue(doc_, &*it, p);
}

// Also true for a member whose value is null, where get(key).isNull() cannot tell it from an
// absent one.
bool JsonValue::has(std::string_view key) const {
    return isObject() && node(node_).contains(key);
}

std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> out;
    if (!isObject()) return out;
    for (auto it = node(node_).begin(); it != node(node_).end(); ++it) out.push_back(it.key());
    return out;
}

std::string JsonValue::dump() const {
    return node_ ? node(node_).dump() : "null";
}

std::string JsonValue::describeType() const {
    if (!node_) return "missing";
    switch (node(node_).type()) {
        case Node::value_t::null:
            return "null";
        case Node::value_t::boolean:
            return "a true/false value";
        case Node::value_t::number_integer:
        case Node::value_t::number_unsigned:
            return "a whole number";
        case Node::value_t::number_float:
            return "a number";
        case Node::value_t::string:
            return "a text";
        case Node::value_t::array:
            return "a list";
        case Node::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// ---- writer ----

void JsonWriter::separator() {
    // A value right after its key takes no comma; the flag is used up here. So key("a"), value(1),
    // key("b") inside an object gives {"a":1,"b": with the comma placed by the second key.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // Outside all containers first_ is empty and nothing is separated, so a writer holds one
    // top-level value.
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separator();
    out_ += '{';
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    // No separator() here, or a comma would precede the bracket. The pop returns to the parent's
    // comma state and needs a matching beginObject().
    out_ += '}';
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    separator();
    out_ += '[';
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::key(std::string_view k) {
    separator();
    out_ += quote(k);
    out_ += ':';
    afterKey_ = true;
    return *this;
}
JsonWriter& JsonWriter::value(long long v) {
    separator();
    out_ += std::to_string(v);
    return *this;
}
JsonWriter& JsonWriter::value(double v) {
    separator();
    // JSON has no infinity or NaN, so they become null.
    if (!std::isfinite(v)) {
        out_ += "null";
        return *this;
    }
    char buf[64];
    // to_chars ignores the locale and gives the shortest text that reads back as the same double.
    // A whole value such as 3.0 comes out as "3" and is an integer when parsed again.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, res.ptr);
    return *this;
}
// Kept apart from the double overload so that 0.1f is written as 0.1; widened to double first, it
// would come out as 0.10000000149011612.
JsonWriter& JsonWriter::value(float v) {
    separator();
    if (!std::isfinite(v)) {
        out_ += "null";
        return *this;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back as this float
    out_.append(buf, res.ptr);
    return *this;
}
JsonWriter& JsonWriter::value(bool v) {
    separator();
    out_ += v ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::value(std::string_view v) {
    separator();
    out_ += quote(v);
    return *this;
}
JsonWriter& JsonWriter::null() {
    separator();
    out_ += "null";
    return *this;
}
// The text goes in unescaped, so it must already be one complete JSON value.
JsonWriter& JsonWriter::raw(std::string_view text) {
    separator();
    out_ += text;
    return *this;
}

std::string JsonWriter::quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // Read as unsigned, so that UTF-8 bytes of 0x80 and above are not negative, fail the c < 0x20
    // test and are copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace plat
