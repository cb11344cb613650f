#include "app/JsonLine.h"

#include <nlohmann/json.hpp>

namespace app {

// The library's own serializer (what dump() uses inside), kept for the line's
// life so each value is formatted by the same code as a whole-tree dump.
struct JsonLine::Writer {
    explicit Writer(std::string& out)
        : serializer(nlohmann::detail::output_adapter<char, std::string>(out), ' ') {}

    void write(const nlohmann::json& v) { serializer.dump(v, false, false, 0); }

    nlohmann::detail::serializer<nlohmann::json> serializer;
    nlohmann::json number;
    nlohmann::json text = "";  // stays a string, so assigning one reuses its storage
    nlohmann::json scratch;
};

JsonLine::JsonLine() : writer_(std::make_unique<Writer>(text_)) {}

JsonLine::~JsonLine() = default;

std::string JsonLine::keyText(std::string_view name) { return nlohmann::json(name).dump() + ":"; }

void JsonLine::boolean(bool v) { raw(v ? "true" : "false"); }

void JsonLine::integer(std::int64_t v) {
    writer_->number = v;
    writer_->write(writer_->number);
}

void JsonLine::real(double v) {
    writer_->number = v;
    writer_->write(writer_->number);
}

void JsonLine::string(std::string_view v) {
    writer_->text.get_ref<std::string&>().assign(v);
    writer_->write(writer_->text);
}

void JsonLine::value(const nlohmann::json& v) { writer_->write(v); }

nlohmann::json& JsonLine::scratch() {
    writer_->scratch = nullptr;
    return writer_->scratch;
}

}  // namespace app
