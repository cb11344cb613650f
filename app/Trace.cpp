#include "app/Trace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace app {

Trace::~Trace() {
    if (out_) std::fclose(out_);
}

std::string Trace::open(const std::string& file, const std::vector<std::string>& fields) {
    auto& registry = engine::TypeRegistry::instance();
    for (const std::string& f : fields) {
        const size_t dot = f.find('.');
        const std::string typeName = f.substr(0, dot), fieldName = f.substr(dot + 1);
        const engine::TypeInfo* type = registry.find(typeName);
        if (!type) return "--trace-fields: unknown component type \"" + typeName + "\"";
        if (!type->field(fieldName))
            return "--trace-fields: " + typeName + " has no field \"" + fieldName + "\"";
        auto it =
            std::find_if(wanted_.begin(), wanted_.end(), [&](const Wanted& w) { return w.type == type; });
        if (it == wanted_.end()) {
            wanted_.push_back({type, {}, {}});
            it = wanted_.end() - 1;
        }
        it->fields.push_back(type->field(fieldName));
        it->names.push_back(fieldName);
    }
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) return file + ": cannot write the trace";
    return {};
}

void Trace::write(long frame, engine::Engine& engine) {
    if (!out_) return;
    nlohmann::json objects = nlohmann::json::array();
    engine.world().forEachObject([&](engine::GameObject& o) {
        for (const Wanted& w : wanted_) {
            for (const auto& c : o.components()) {
                if (!w.type->isInstance(*c)) continue;
                nlohmann::json entry{{"type", w.type->name},
                                     {"name", o.name()},
                                     {"id", o.instanceId()},
                                     {"active", o.activeInHierarchy()}};
                for (size_t i = 0; i < w.fields.size(); ++i) entry[w.names[i]] = w.fields[i]->write(*c);
                objects.push_back(std::move(entry));
                break;
            }
        }
    });
    nlohmann::json line{{"frame", frame},
                        {"time", engine.time().time()},
                        {"scene", engine.world().activeSceneName()},
                        {"objects", std::move(objects)}};
    const std::string text = line.dump();
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
}

}  // namespace app
