#include "app/Trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace app {

namespace {

nlohmann::json vec3(engine::Vec3 v) { return engine::toJson(v); }

std::string writeError(const std::string& file) {
    return file + ": cannot write the trace (" + std::strerror(errno) + ")";
}

}  // namespace

Trace::~Trace() {
    if (out_) std::fclose(out_);
}

Trace::ObjectValue Trace::objectValueNamed(const std::string& name) {
    static const std::array<std::pair<const char*, ObjectValue>, 4> names{
        {{"position", ObjectValue::Position},
         {"eulerAngles", ObjectValue::EulerAngles},
         {"localScale", ObjectValue::LocalScale},
         {"layer", ObjectValue::Layer}}};
    for (const auto& [n, value] : names)
        if (name == n) return value;
    return ObjectValue::None;
}

std::string Trace::select(const std::vector<std::string>& fields) {
    auto& registry = engine::TypeRegistry::instance();
    for (const std::string& f : fields) {
        const size_t dot = f.find('.');
        const std::string typeName = f.substr(0, dot), fieldName = f.substr(dot + 1);
        const engine::TypeInfo* type = registry.find(typeName);
        if (!type) return "--trace-fields: unknown component type \"" + typeName + "\"";
        Column column{fieldName, type->field(fieldName), ObjectValue::None};
        if (!column.field) column.objectValue = objectValueNamed(fieldName);
        if (!column.field && column.objectValue == ObjectValue::None)
            return "--trace-fields: " + typeName + " has no field \"" + fieldName + "\"";
        auto it =
            std::find_if(wanted_.begin(), wanted_.end(), [&](const Wanted& w) { return w.type == type; });
        if (it == wanted_.end()) {
            wanted_.push_back({type, {}});
            it = wanted_.end() - 1;
        }
        it->columns.push_back(std::move(column));
    }
    return {};
}

std::string Trace::open(const std::string& file) {
    file_ = file;
    out_ = std::fopen(file.c_str(), "w");
    return out_ ? std::string() : writeError(file);
}

std::string Trace::line(long frame, engine::Engine& engine) const {
    nlohmann::json objects = nlohmann::json::array();
    engine.world().forEachObject([&](engine::GameObject& o) {
        for (const Wanted& w : wanted_) {
            for (const auto& c : o.components()) {
                if (!w.type->isInstance(*c)) continue;
                nlohmann::json entry{{"type", w.type->name},
                                     {"name", o.name()},
                                     {"id", o.instanceId()},
                                     {"active", o.activeInHierarchy()}};
                for (const Column& column : w.columns) {
                    switch (column.objectValue) {
                        case ObjectValue::None:
                            entry[column.name] = column.field->write(*c);
                            break;
                        case ObjectValue::Position:
                            entry[column.name] = vec3(o.transform().position());
                            break;
                        case ObjectValue::EulerAngles:
                            entry[column.name] = vec3(o.transform().eulerAngles());
                            break;
                        case ObjectValue::LocalScale:
                            entry[column.name] = vec3(o.transform().localScale());
                            break;
                        case ObjectValue::Layer:
                            entry[column.name] = o.layerName();
                            break;
                    }
                }
                objects.push_back(std::move(entry));
                break;
            }
        }
    });
    const nlohmann::json result{{"frame", frame},
                                {"time", engine.time().time()},
                                {"scene", engine.world().activeSceneName()},
                                {"objects", std::move(objects)}};
    return result.dump();
}

std::string Trace::write(long frame, engine::Engine& engine) {
    if (!out_) return {};
    const std::string text = line(frame, engine);
    if (std::fputs(text.c_str(), out_) == EOF || std::fputc('\n', out_) == EOF || std::ferror(out_))
        return writeError(file_);
    return {};
}

std::string Trace::close() {
    if (!out_) return {};
    const bool flushed = std::fflush(out_) == 0 && !std::ferror(out_);
    const bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    return flushed && closed ? std::string() : writeError(file_);
}

}  // namespace app
