#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rq::core {

class Value;

using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Members = std::vector<Member>;

// An immutable JSON value shared by reference. Copying a Value copies one pointer; strings, arrays
// and objects are never copied deeply. Every "change" builds a new value that shares all untouched
// parts with the old one.
//
// Objects keep their keys in order. "Missing" is the value of an absent key: it keeps its place in an
// object but is left out of the written text.
class Value
{
public:
    enum class Kind : std::uint8_t { Missing, Null, Bool, Number, String, Array, Object };

    Value() = default; // missing
    Value(std::nullptr_t);
    Value(bool b);
    Value(double d);
    Value(int i) : Value(double(i)) {}
    Value(long i) : Value(double(i)) {}
    Value(long long i) : Value(double(i)) {}
    Value(unsigned i) : Value(double(i)) {}
    Value(unsigned long i) : Value(double(i)) {}
    Value(unsigned long long i) : Value(double(i)) {}
    Value(std::string s);
    Value(std::string_view s) : Value(std::string(s)) {}
    Value(const char *s) : Value(std::string(s)) {}
    Value(const QString &s) : Value(s.toStdString()) {}
    Value(Array items);
    Value(Members members);

    static Value missing() { return {}; }
    static Value null() { return Value(nullptr); }
    static Value array(std::initializer_list<Value> items) { return Value(Array(items)); }
    static Value object(std::initializer_list<Member> members) { return Value(Members(members)); }
    static Value emptyArray() { return Value(Array{}); }
    static Value emptyObject() { return Value(Members{}); }

    Kind kind() const { return m_kind; }
    bool isMissing() const { return m_kind == Kind::Missing; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBool() const { return m_kind == Kind::Bool; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }

    // Typed reads with a fallback for every other kind.
    bool toBool(bool fallback = false) const { return isBool() ? m_bool : fallback; }
    double toNumber(double fallback = 0) const { return isNumber() ? m_number : fallback; }
    const std::string &toStdString() const; // empty text unless a string
    QString toQString() const { return QString::fromStdString(toStdString()); }
    QString toQString(const QString &fallback) const { return isString() ? toQString() : fallback; }
    const Array &items() const;     // empty unless an array
    const Members &members() const; // empty unless an object
    std::size_t size() const;       // items of an array or members of an object

    // Object lookup; yields a missing value for an absent key or a non-object.
    const Value &operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
    // Array element; missing when out of range or not an array.
    const Value &at(std::size_t index) const;

    // New objects. `with` replaces a key's value in its place or appends the key last.
    [[nodiscard]] Value with(std::string_view key, Value value) const;
    // The store's merge rule: the held keys in their order, each one the part also holds taking the
    // part's value in place, then the part's remaining keys in the part's order.
    [[nodiscard]] Value merged(const Value &part) const;
    [[nodiscard]] Value without(std::string_view key) const;

    // New arrays.
    [[nodiscard]] Value appended(Value item) const;
    [[nodiscard]] Value appended(const Array &more) const;
    [[nodiscard]] Value replacedAt(std::size_t index, Value item) const;
    [[nodiscard]] Value removedAt(std::size_t index) const;

    // Identity: true when both are the very same shared object (or equal scalars). This is what
    // store subscriptions compare.
    bool isSameAs(const Value &other) const;
    // Deep equality; objects compare their members in order.
    friend bool operator==(const Value &a, const Value &b);

    // Address of the shared payload, for tests that check sharing; null for scalars.
    const void *identity() const { return m_shared.get(); }
    // A handle on the shared payload that does not keep it alive: while it has not expired, no
    // other value can have the same identity. Caches keyed by identity hold this.
    std::weak_ptr<const void> weakIdentity() const { return m_shared; }

private:
    Kind m_kind = Kind::Missing;
    bool m_bool = false;
    double m_number = 0;
    std::shared_ptr<const void> m_shared;

    const Array *arrayPtr() const;
    const Members *membersPtr() const;
    const std::string *stringPtr() const;
};

} // namespace rq::core
