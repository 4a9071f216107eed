/*
 * A recursive-descent parser turns a whole text into a tree of JsonValue in one pass, with a
 * single cursor shared by its methods. ParseJson clears the result and runs the parser, which
 * reads one value, calling itself for members and elements, and then demands that only white space
 * is left. The first failure stores a message and unwinds through false returns, so the cursor
 * still stands near the trouble when the offset is added. Lookups on the finished tree give a
 * shared null value for whatever is absent.
 */
#include "tests/support/Json.h"

#include <cctype>
#include <cstdlib>

namespace testing_support {

namespace {

// The parser refers to the text without owning it, so the text must outlive it. One instance
// serves one parse, as pos_ is not rewound.
class Parser {
public:
    explicit Parser(const std::string &text) : text_(text) {}

    bool Parse(JsonValue &value, std::string &error) {
        if (!Value(value)) {
            error = error_ + " at offset " + std::to_string(pos_);
            return false;
        }
        SkipSpace();
        if (pos_ != text_.size()) {
            error = "text after the value at offset " + std::to_string(pos_);
            return false;
        }
        return true;
    }

private:
    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }
    // The false result lets a caller record the message and leave in one return statement.
    bool Fail(const char *message) {
        error_ = message;
        return false;
    }
    // compare stops at the end of the text, so a cut-off "tru" is a mismatch and is not read past.
    bool Literal(const char *word) {
        const std::string w(word);
        if (text_.compare(pos_, w.size(), w) != 0) {
            return Fail("unknown literal");
        }
        pos_ += w.size();
        return true;
    }
    // Expects pos_ on the opening quote and leaves it just after the closing one. Characters are
    // appended to out, so on failure it holds the part already read.
    bool String(std::string &out) {
        ++pos_; // opening quote
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (c == '\\') {
                if (pos_ >= text_.size()) {
                    return Fail("unterminated escape");
                }
                const char e = text_[pos_++];
                switch (e) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case 'u':
                    // Tool output here is ASCII: keep the escape as written.
                    out += "\\u";
                    continue;
                default:
                    c = e;
                }
            }
            out += c;
        }
        if (pos_ >= text_.size()) {
            return Fail("unterminated string");
        }
        ++pos_;
        return true;
    }
    bool Value(JsonValue &value) {
        SkipSpace();
        if (pos_ >= text_.size()) {
            return Fail("missing value");
        }
        const char c = text_[pos_];
        if (c == '{') {
            value.kind = JsonValue::Kind::Object;
            ++pos_;
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            while (true) {
                SkipSpace();
                if (pos_ >= text_.size() || text_[pos_] != '"') {
                    return Fail("expected a member name");
                }
                std::string key;
                if (!String(key)) {
                    return false;
                }
                SkipSpace();
                if (pos_ >= text_.size() || text_[pos_] != ':') {
                    return Fail("expected ':'");
                }
                ++pos_;
                // The member is created before its value is read, so after a failed parse the tree
                // may hold half-filled members.
                if (!Value(value.object[key])) {
                    return false;
                }
                SkipSpace();
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    // A comma must be followed by another member: {"a":1,} fails at the brace with
                    // "expected a member name".
                    continue;
                }
                if (pos_ < text_.size() && text_[pos_] == '}') {
                    ++pos_;
                    return true;
                }
                return Fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            value.kind = JsonValue::Kind::Array;
            ++pos_;
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            while (true) {
                value.array.emplace_back();
                // After a comma the loop reads a value straight away, so [1,] fails on the bracket
                // as an unexpected character.
                if (!Value(value.array.back())) {
                    return false;
                }
                SkipSpace();
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < text_.size() && text_[pos_] == ']') {
                    ++pos_;
                    return true;
                }
                return Fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return String(value.string);
        }
        if (c == 't' || c == 'f') {
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            value.kind = JsonValue::Kind::Null;
            return Literal("null");
        }
        const char *start = text_.c_str() + pos_;
        char *end = nullptr;
        // strtod reports where it stopped: for "12," it ends at the comma and pos_ moves on by 2.
        // An end equal to start means that no number was there, which also rejects stray
        // punctuation.
        value.number = std::strtod(start, &end);
        if (end == start) {
            return Fail("unexpected character");
        }
        value.kind = JsonValue::Kind::Number;
        pos_ += static_cast<size_t>(end - start);
        return true;
    }

    const std::string &text_;
    size_t pos_ = 0;
    std::string error_;
};

} // namespace

const JsonValue &JsonValue::operator[](const std::string &key) const {
    // Being static, it can be returned by reference, and a chain such as value["a"]["b"] runs
    // through missing members to null.
    static const JsonValue null;
    if (kind != Kind::Object) {
        return null;
    }
    const auto found = object.find(key);
    return found == object.end() ? null : found->second;
}

bool ParseJson(const std::string &text, JsonValue &value, std::string &error) {
    // A value used for an earlier parse would otherwise keep its old members and elements.
    value = JsonValue();
    return Parser(text).Parse(value, error);
}

} // namespace testing_support
