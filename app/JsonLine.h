#pragma once
/// One line of compact JSON text, written piece by piece into a buffer kept
/// from line to line, so a line costs no tree of its own. Every value comes out
/// exactly as nlohmann::json::dump() writes it (number forms, escapes, "null"
/// for a float that is not finite), so the line is the same text the dump of
/// the whole tree would be.
///
/// The caller writes the structure: `clear`, then `raw` for the braces,
/// brackets, commas and ready-made keys (`keyText`), and the values between.
/// The text stays valid until the next `clear`. Not copyable: the writer keeps
/// a reference to its own buffer.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace app {

class JsonLine {
  public:
    JsonLine();
    ~JsonLine();
    JsonLine(const JsonLine&) = delete;
    JsonLine& operator=(const JsonLine&) = delete;

    /// `"name":`, escaped as dump() escapes a key; made once, written with `raw`.
    static std::string keyText(std::string_view name);

    void clear() { text_.clear(); }
    const std::string& text() const { return text_; }

    /// Appends `json` as it stands (it must already be JSON text).
    void raw(std::string_view json) { text_.append(json); }
    void boolean(bool v);
    void integer(std::int64_t v);
    void real(double v);
    void string(std::string_view v);
    void value(const nlohmann::json& v);
    /// A null value to fill (a field writer's output) and then pass to `value`.
    nlohmann::json& scratch();

  private:
    struct Writer;
    std::string text_;  // before writer_: the writer appends to it
    std::unique_ptr<Writer> writer_;
};

}  // namespace app
