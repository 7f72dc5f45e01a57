// Field lists: a class declares its fields once, and that one list drives reading from JSON,
// writing JSON, copying (with reference remapping) and debug dumps.
//
// Plain records (the stored hero, rune, quest and campaign records) use GW_RECORD:
//
//     struct LevelData {
//         int id = 0; int starRating = 0; int difficultyRating = 0;
//         GW_RECORD(LevelData, id, starRating, difficultyRating)
//     };
//     std::string text = plat::toJson(level);          // {"id":1,"starRating":3,"difficultyRating":0}
//     bool ok = plat::fromJson(text, level, &error);   // unknown keys ignored, missing keys default
//
// Keys are the field names in declaration order. Components use the same traits through
// ClassBuilder (see object.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/asset.h"
#include "platform/json.h"
#include "platform/math.h"
#include "platform/preprocessor.h"

namespace plat {

class Lifetime;
class SceneObject;

// Where copied references should point: original object or component -> its copy, or null for
// one left out of the copy (a reference to it then reads as none).
struct RefRemap {
    std::unordered_map<const Lifetime*, Lifetime*> map;
    Lifetime* lookup(const Lifetime* original) const {
        auto it = map.find(original);
        return it == map.end() ? nullptr : it->second;
    }
    bool leftOut(const Lifetime* original) const {
        auto it = map.find(original);
        return it != map.end() && !it->second;
    }
};

// Collects the first problem met while reading, with the JSON path of the key at fault.
class ReadContext {
  public:
    virtual ~ReadContext() = default;
    void fail(const JsonValue& at, const std::string& message) {
        if (error.empty()) error = (at.path().empty() ? std::string("(top)") : at.path()) + ": " + message;
    }
    bool failed() const { return !error.empty(); }
    // A reference to another object is resolved once the whole tree exists. apply returns an
    // error text, empty on success.
    virtual void deferRef(const JsonValue& at, std::function<std::string(SceneObject*)> apply) {
        fail(at, "references to objects are not allowed here");
    }
    std::string error;
};

template <class M, class = void>
struct FieldTraits;  // specialised below for every supported field type

// Names for an enumeration's values, so content may write "Tank" instead of 1.
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

template <class H>
struct FieldInfo {
    std::string name;
    std::function<bool(H&, const JsonValue&, ReadContext&)> read;
    std::function<void(const H&, JsonWriter&)> write;
    std::function<void(const H&, H&, const RefRemap&)> copy;
};

namespace detail {
template <class M>
std::string numberText(M x) {
    if constexpr (std::is_floating_point_v<M>) {
        JsonWriter w;
        w.value(x);
        return w.str();
    } else {
        return std::to_string(x);
    }
}
}  // namespace detail

// Narrows a declared number field to the values that mean something (a unit's initiative, a
// frame rate): content outside lo..hi is refused with the key's path, like a wrong type.
template <class Holder, class Owner, class M, class L>
void limitField(std::vector<FieldInfo<Holder>>& fields, const char* name, M Owner::*mp, L lo, L hi) {
    static_assert(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>, "only numbers have ranges");
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const FieldInfo<Holder>& f) { return f.name == name; });
    if (it == fields.end()) throw std::logic_error(std::string("no field \"") + name + "\" to give a range");
    const M low = static_cast<M>(lo), high = static_cast<M>(hi);
    it->read = [inner = std::move(it->read), mp, low, high](Holder& h, const JsonValue& v, ReadContext& ctx) {
        if (!inner(h, v, ctx)) return false;
        const M x = static_cast<const Owner&>(h).*mp;
        if (x >= low && x <= high) return true;  // false for NaN too
        ctx.fail(v, "out of range: " + detail::numberText(x) + " (allowed " + detail::numberText(low) +
                        " to " + detail::numberText(high) + ")");
        return false;
    };
}

template <class Holder, class Owner, class M>
FieldInfo<Holder> makeFieldInfo(const char* name, M Owner::*mp) {
    FieldInfo<Holder> f;
    f.name = name;
    f.read = [mp](Holder& h, const JsonValue& v, ReadContext& ctx) {
        return FieldTraits<M>::read(v, static_cast<Owner&>(h).*mp, ctx);
    };
    f.write = [mp](const Holder& h, JsonWriter& w) {
        FieldTraits<M>::write(w, static_cast<const Owner&>(h).*mp);
    };
    f.copy = [mp](const Holder& src, Holder& dst, const RefRemap& remap) {
        FieldTraits<M>::copy(static_cast<const Owner&>(src).*mp, static_cast<Owner&>(dst).*mp, remap);
    };
    return f;
}

// ---------------------------------------------------------------- records

template <class T>
class RecordInfo {
  public:
    // A record that comes from content (not from the server) may narrow its numbers with
    //     static void limits(plat::RecordInfo<T>& r) { r.range("frameRate", &T::frameRate, 0.01, 1000); }
    template <class F>
    static RecordInfo build(F&& describe) {
        RecordInfo info;
        describe(info);
        if constexpr (requires { T::limits(info); }) T::limits(info);
        return info;
    }
    template <class M>
    void field(const char* name, M T::*mp) {
        fields.push_back(makeFieldInfo<T>(name, mp));
    }
    template <class M, class L>
    void range(const char* name, M T::*mp, L lo, L hi) {
        limitField(fields, name, mp, lo, hi);
    }
    std::vector<FieldInfo<T>> fields;
};

#define GW_RECORD_FIELD_(T, f) b.field(#f, &T::f);
#define GW_RECORD(Type, ...)                                                      \
    static const ::plat::RecordInfo<Type>& recordInfo() {                         \
        static const auto info = ::plat::RecordInfo<Type>::build(                 \
            [](auto& b) { GW_PP_FOR_EACH(GW_RECORD_FIELD_, Type, __VA_ARGS__) }); \
        return info;                                                              \
    }

template <class T>
concept Record = requires {
    T::recordInfo();
};

// Reads the members of obj that the record declares; unknown keys are ignored, missing keys keep
// the value they had.
template <Record T>
bool readRecord(const JsonValue& v, T& out, ReadContext& ctx) {
    if (!v.isObject()) {
        ctx.fail(v, "expected an object, found " + v.describeType());
        return false;
    }
    for (const auto& f : T::recordInfo().fields) {
        JsonValue m = v.get(f.name);
        if (m.isNull()) continue;
        if (!f.read(out, m, ctx)) return false;
    }
    return true;
}

template <Record T>
void writeRecord(JsonWriter& w, const T& rec) {
    w.beginObject();
    for (const auto& f : T::recordInfo().fields) {
        w.key(f.name);
        f.write(rec, w);
    }
    w.endObject();
}

template <Record T>
std::string toJson(const T& rec) {
    JsonWriter w;
    writeRecord(w, rec);
    return w.str();
}

// Fills out from text. On failure out keeps what was read so far and *error says what and where.
template <Record T>
bool fromJson(std::string_view text, T& out, std::string* error = nullptr) {
    std::string parseError;
    JsonValue v = JsonValue::parse(text, &parseError);
    if (!parseError.empty()) {
        if (error) *error = parseError;
        return false;
    }
    ReadContext ctx;
    bool ok = readRecord(v, out, ctx);
    if (!ok && error) *error = ctx.error;
    return ok;
}

// ---------------------------------------------------------------- traits

template <>
struct FieldTraits<bool> {
    static bool read(const JsonValue& v, bool& out, ReadContext& ctx) {
        if (v.isBool()) {
            out = v.asBool();
            return true;
        }
        if (v.isInteger() && (v.asInt64() == 0 || v.asInt64() == 1)) {
            out = v.asInt64() == 1;
            return true;
        }
        ctx.fail(v, "expected true or false, found " + v.describeType());
        return false;
    }
    static void write(JsonWriter& w, bool b) { w.value(b); }
    static void copy(bool s, bool& d, const RefRemap&) { d = s; }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool read(const JsonValue& v, I& out, ReadContext& ctx) {
        if (!v.isInteger()) {
            ctx.fail(v, "expected a whole number, found " + v.describeType());
            return false;
        }
        long long x = v.asInt64();
        // in_range, not casts of min/max: the max of a 64-bit unsigned type casts to -1.
        if (!std::in_range<I>(x)) {
            ctx.fail(v, "whole number out of range: " + std::to_string(x));
            return false;
        }
        out = static_cast<I>(x);
        return true;
    }
    static void write(JsonWriter& w, I x) { w.value(static_cast<long long>(x)); }
    static void copy(I s, I& d, const RefRemap&) { d = s; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool read(const JsonValue& v, F& out, ReadContext& ctx) {
        if (!v.isNumber()) {
            ctx.fail(v, "expected a number, found " + v.describeType());
            return false;
        }
        const double d = v.asDouble();
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<F>::max()))) {
            ctx.fail(v, "number out of range: " + v.dump());
            return false;
        }
        out = static_cast<F>(d);
        return true;
    }
    static void write(JsonWriter& w, F x) { w.value(x); }
    static void copy(F s, F& d, const RefRemap&) { d = s; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(const JsonValue& v, E& out, ReadContext& ctx) {
        if constexpr (EnumNames<E>::defined) {
            if (v.isString()) {
                for (const auto& [n, e] : EnumNames<E>::names()) {
                    if (n == v.asString()) {
                        out = e;
                        return true;
                    }
                }
                ctx.fail(v, "unknown value \"" + v.asString() + "\"");
                return false;
            }
        }
        if (!v.isInteger()) {
            ctx.fail(v, "expected a whole number or a name, found " + v.describeType());
            return false;
        }
        const long long x = v.asInt64();
        if constexpr (EnumNames<E>::defined) {
            // A number must be one of the named values: role 7 is no role.
            for (const auto& [n, e] : EnumNames<E>::names()) {
                if (static_cast<long long>(e) == x) {
                    out = e;
                    return true;
                }
            }
            ctx.fail(v, "no such value: " + std::to_string(x));
            return false;
        }
        using U = std::underlying_type_t<E>;
        if (!std::in_range<U>(x)) {
            ctx.fail(v, "whole number out of range: " + std::to_string(x));
            return false;
        }
        out = static_cast<E>(x);
        return true;
    }
    static void write(JsonWriter& w, E e) { w.value(static_cast<long long>(e)); }
    static void copy(E s, E& d, const RefRemap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static bool read(const JsonValue& v, std::string& out, ReadContext& ctx) {
        if (!v.isString()) {
            ctx.fail(v, "expected a text, found " + v.describeType());
            return false;
        }
        out = v.asString();
        return true;
    }
    static void write(JsonWriter& w, const std::string& s) { w.value(s); }
    static void copy(const std::string& s, std::string& d, const RefRemap&) { d = s; }
};

namespace detail {
inline bool readFloats(const JsonValue& v, float* out, std::size_t n, std::size_t minN, ReadContext& ctx) {
    if (!v.isArray() || v.size() < minN || v.size() > n) {
        ctx.fail(v, "expected a list of " + std::to_string(minN) +
                        (minN == n ? "" : " to " + std::to_string(n)) + " numbers");
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!FieldTraits<float>::read(v.at(i), out[i], ctx)) return false;
    }
    return true;
}
}  // namespace detail

template <>
struct FieldTraits<Vec2> {
    static bool read(const JsonValue& v, Vec2& out, ReadContext& ctx) {
        float f[2] = {out.x, out.y};
        if (!detail::readFloats(v, f, 2, 2, ctx)) return false;
        out = {f[0], f[1]};
        return true;
    }
    static void write(JsonWriter& w, Vec2 p) { w.beginArray().value(p.x).value(p.y).endArray(); }
    static void copy(Vec2 s, Vec2& d, const RefRemap&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
    static bool read(const JsonValue& v, Vec3& out, ReadContext& ctx) {
        float f[3] = {out.x, out.y, 0.0f};
        if (!detail::readFloats(v, f, 3, 2, ctx)) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    static void write(JsonWriter& w, Vec3 p) { w.beginArray().value(p.x).value(p.y).value(p.z).endArray(); }
    static void copy(Vec3 s, Vec3& d, const RefRemap&) { d = s; }
};

// Colours are written as [r, g, b] or [r, g, b, a] with channels 0..1, or as "#rrggbb" / "#rrggbbaa".
bool parseHexColor(std::string_view text, Color32& out);

template <>
struct FieldTraits<Color> {
    static bool read(const JsonValue& v, Color& out, ReadContext& ctx) {
        if (v.isString()) {
            Color32 c;
            if (!parseHexColor(v.asString(), c)) {
                ctx.fail(v, "expected a colour like \"#ff8800\"");
                return false;
            }
            out = c.toColor();
            return true;
        }
        float f[4] = {0, 0, 0, 1};
        if (!detail::readFloats(v, f, 4, 3, ctx)) return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static void write(JsonWriter& w, Color c) {
        w.beginArray().value(c.r).value(c.g).value(c.b).value(c.a).endArray();
    }
    static void copy(Color s, Color& d, const RefRemap&) { d = s; }
};

template <>
struct FieldTraits<Color32> {
    static bool read(const JsonValue& v, Color32& out, ReadContext& ctx) {
        Color c;
        if (!FieldTraits<Color>::read(v, c, ctx)) return false;
        out = Color32::fromColor(c);
        return true;
    }
    static void write(JsonWriter& w, Color32 c) {
        w.beginArray().value(int(c.r)).value(int(c.g)).value(int(c.b)).value(int(c.a)).endArray();
    }
    static void copy(Color32 s, Color32& d, const RefRemap&) { d = s; }
};

template <class A>
struct FieldTraits<A, std::enable_if_t<std::is_base_of_v<AssetPath, A>>> {
    static bool read(const JsonValue& v, A& out, ReadContext& ctx) {
        if (v.isNull()) {
            out = A{};
            return true;
        }
        if (!v.isString()) {
            ctx.fail(v, "expected a resource path, found " + v.describeType());
            return false;
        }
        out.path = v.asString();
        return true;
    }
    static void write(JsonWriter& w, const A& a) {
        if (a.path.empty())
            w.null();
        else
            w.value(a.path);
    }
    static void copy(const A& s, A& d, const RefRemap&) { d = s; }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static bool read(const JsonValue& v, std::vector<E>& out, ReadContext& ctx) {
        if (!v.isArray()) {
            ctx.fail(v, "expected a list, found " + v.describeType());
            return false;
        }
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!FieldTraits<E>::read(v.at(i), out[i], ctx)) return false;
        }
        return true;
    }
    static void write(JsonWriter& w, const std::vector<E>& xs) {
        w.beginArray();
        for (const auto& x : xs) FieldTraits<E>::write(w, x);
        w.endArray();
    }
    static void copy(const std::vector<E>& s, std::vector<E>& d, const RefRemap& remap) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<E>::copy(s[i], d[i], remap);
    }
};

template <Record R>
struct FieldTraits<R> {
    static bool read(const JsonValue& v, R& out, ReadContext& ctx) {
        out = R{};
        return readRecord(v, out, ctx);
    }
    static void write(JsonWriter& w, const R& r) { writeRecord(w, r); }
    // Field by field, so references held in records follow a copied tree like any other.
    static void copy(const R& s, R& d, const RefRemap& remap) {
        d = s;
        for (const auto& f : R::recordInfo().fields) f.copy(s, d, remap);
    }
};

}  // namespace plat
