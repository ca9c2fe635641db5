/*
 * Implements the immutable value. Strings, arrays and objects sit in one shared const payload
 * whose real type follows m_kind. Reads on the wrong kind fall back to function-local static
 * empties, so accessors can always return references. Each change copies the top-level member or
 * item list, sharing nested payloads, and wraps it in a new payload with a new identity.
 */
#include "ui/core/Value.h"

#include <algorithm>

namespace rq::core {

namespace {

// These statics outlive every caller, so references to them stay valid for the whole program.
const std::string &emptyString()
{
    static const std::string empty;
    return empty;
}

const Array &emptyArrayItems()
{
    static const Array empty;
    return empty;
}

const Members &emptyMembers()
{
    static const Members empty;
    return empty;
}

const Value &missingValue()
{
    static const Value missing;
    return missing;
}

} // namespace

Value::Value(std::nullptr_t) : m_kind(Kind::Null) {}
Value::Value(bool b) : m_kind(Kind::Bool), m_bool(b) {}
Value::Value(double d) : m_kind(Kind::Number), m_number(d) {}
// m_shared points at a std::string only when m_kind is String; the casting accessors below depend
// on that pairing.
Value::Value(std::string s) : m_kind(Kind::String), m_shared(std::make_shared<const std::string>(std::move(s))) {}
Value::Value(Array items) : m_kind(Kind::Array), m_shared(std::make_shared<const Array>(std::move(items))) {}
Value::Value(Members members)
    : m_kind(Kind::Object), m_shared(std::make_shared<const Members>(std::move(members)))
{
}

// The kind check comes first, so a payload is never cast to the wrong type.
const Array *Value::arrayPtr() const
{
    return isArray() ? static_cast<const Array *>(m_shared.get()) : nullptr;
}

const Members *Value::membersPtr() const
{
    return isObject() ? static_cast<const Members *>(m_shared.get()) : nullptr;
}

const std::string *Value::stringPtr() const
{
    return isString() ? static_cast<const std::string *>(m_shared.get()) : nullptr;
}

const std::string &Value::toStdString() const
{
    const std::string *s = stringPtr();
    return s ? *s : emptyString();
}

const Array &Value::items() const
{
    const Array *a = arrayPtr();
    return a ? *a : emptyArrayItems();
}

const Members &Value::members() const
{
    const Members *m = membersPtr();
    return m ? *m : emptyMembers();
}

std::size_t Value::size() const
{
    if (const Array *a = arrayPtr())
        return a->size();
    if (const Members *m = membersPtr())
        return m->size();
    return 0;
}

// A linear scan in member order; with duplicate keys the first one is found.
const Value &Value::operator[](std::string_view key) const
{
    for (const Member &member : members()) {
        if (member.first == key)
            return member.second;
    }
    return missingValue();
}

bool Value::contains(std::string_view key) const
{
    const Members &all = members();
    return std::any_of(all.begin(), all.end(), [&](const Member &m) { return m.first == key; });
}

const Value &Value::at(std::size_t index) const
{
    const Array &all = items();
    return index < all.size() ? all[index] : missingValue();
}

// On a non-object, members() is empty, so the result is a one-key object. Only the first matching
// key is replaced.
Value Value::with(std::string_view key, Value value) const
{
    Members next = members();
    for (Member &member : next) {
        if (member.first == key) {
            member.second = std::move(value);
            return Value(std::move(next));
        }
    }
    next.emplace_back(std::string(key), std::move(value));
    return Value(std::move(next));
}

// Example: held {a:1, b:2} merged with part {b:3, c:4, c:5} gives {a:1, b:3, c:5}. heldCount
// limits the first search to held keys, so part keys appended along the way are matched by the
// second search. A non-object part adds nothing, and the result is always an object.
Value Value::merged(const Value &part) const
{
    Members next = members();
    next.reserve(next.size() + part.size());
    const std::size_t heldCount = next.size();
    for (const Member &incoming : part.members()) {
        auto held = std::find_if(next.begin(), next.begin() + heldCount,
                                 [&](const Member &m) { return m.first == incoming.first; });
        if (held != next.begin() + heldCount) {
            held->second = incoming.second;
            continue;
        }
        // A key repeated within the part itself takes its last value in its first place.
        auto appendedBefore = std::find_if(next.begin() + heldCount, next.end(),
                                           [&](const Member &m) { return m.first == incoming.first; });
        if (appendedBefore != next.end())
            appendedBefore->second = incoming.second;
        else
            next.push_back(incoming);
    }
    return Value(std::move(next));
}

// Drops every member with the key. On a non-object the result is an empty object.
Value Value::without(std::string_view key) const
{
    Members next;
    next.reserve(size());
    for (const Member &member : members()) {
        if (member.first != key)
            next.push_back(member);
    }
    return Value(std::move(next));
}

// A non-array starts from an empty array, so the result is always an array.
Value Value::appended(Value item) const
{
    Array next = items();
    next.push_back(std::move(item));
    return Value(std::move(next));
}

Value Value::appended(const Array &more) const
{
    Array next = items();
    next.insert(next.end(), more.begin(), more.end());
    return Value(std::move(next));
}

// An out-of-range index returns an equal copy, but under a new identity, so isSameAs reports a
// change.
Value Value::replacedAt(std::size_t index, Value item) const
{
    Array next = items();
    if (index < next.size())
        next[index] = std::move(item);
    return Value(std::move(next));
}

Value Value::removedAt(std::size_t index) const
{
    Array next = items();
    if (index < next.size())
        next.erase(next.begin() + std::ptrdiff_t(index));
    return Value(std::move(next));
}

// Scalars compare by value, so a NaN number is not the same as itself. Payload kinds compare
// pointers only.
bool Value::isSameAs(const Value &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Missing:
    case Kind::Null:
        return true;
    case Kind::Bool:
        return m_bool == other.m_bool;
    case Kind::Number:
        return m_number == other.m_number;
    default:
        return m_shared == other.m_shared;
    }
}

// Identity first, as a cheap shortcut. Equal kinds then compare deeply, recursing through == on
// nested values. Unequal scalars reach the default.
bool operator==(const Value &a, const Value &b)
{
    if (a.isSameAs(b))
        return true;
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case Value::Kind::String:
        return a.toStdString() == b.toStdString();
    case Value::Kind::Array:
        return a.items() == b.items();
    case Value::Kind::Object:
        return a.members() == b.members();
    default:
        return false;
    }
}

} // namespace rq::core
