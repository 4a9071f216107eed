#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A parsed JSON value: enough of JSON for tool output read by tests (objects, arrays, strings, numbers, booleans,
// null). Members of an object keep no order.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;

    bool Has(const std::string &key) const { return kind == Kind::Object && object.count(key) != 0; }
    // The member, or a null value when there is none.
    const JsonValue &operator[](const std::string &key) const;
};

// Parses a whole text; false (and a message) when it is not one JSON value.
bool ParseJson(const std::string &text, JsonValue &value, std::string &error);

} // namespace testing_support
