/*
 * Resolves field names once, so that each frame only has to stream values into a JSON line. The
 * requested fields are grouped by component type, with their keys sorted and quoted in advance;
 * line then walks the world's objects in that prepared order, and write sends the result to the
 * file. Building a line needs the selection but no open file, so a caller can use the text alone.
 * Methods that can fail return an error text, empty on success.
 */
#include "app/Trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace app {

namespace {

/// As a Vec3 field writes itself: [x, y, z].
void writeVec3(JsonLine& line, engine::Vec3 v) {
    line.raw("[");
    line.real(v.x);
    line.raw(",");
    line.real(v.y);
    line.raw(",");
    line.real(v.z);
    line.raw("]");
}

std::string writeError(const std::string& file) {
    return file + ": cannot write the trace (" + std::strerror(errno) + ")";
}

}  // namespace

// Closes a file that close was not called for, dropping any error; after close the pointer is null
// and nothing is closed twice.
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
        // Without a dot both names become the whole text, because npos + 1 wraps to 0; the text
        // then has to pass both lookups.
        const std::string typeName = f.substr(0, dot), fieldName = f.substr(dot + 1);
        const engine::TypeInfo* type = registry.find(typeName);
        if (!type) return "--trace-fields: unknown component type \"" + typeName + "\"";
        Column column{fieldName, type->field(fieldName), ObjectValue::None};
        if (!column.field) column.objectValue = objectValueNamed(fieldName);
        if (!column.field && column.objectValue == ObjectValue::None)
            return "--trace-fields: " + typeName + " has no field \"" + fieldName + "\"";
        // Fields of one type share a group even when others stand between them: A.x, B.y, A.z
        // gives A with x and z, then B with y. An object is therefore listed once for A, not
        // twice.
        auto it =
            std::find_if(wanted_.begin(), wanted_.end(), [&](const Wanted& w) { return w.type == type; });
        if (it == wanted_.end()) {
            wanted_.push_back({type, {}, {}, {}});
            // The push may have moved the vector's storage, so the iterator is taken again.
            it = wanted_.end() - 1;
        }
        it->columns.push_back(std::move(column));
    }
    // Members refer to columns by index, so they are built only after every field has found its
    // group.
    for (Wanted& w : wanted_) {
        w.typeText = nlohmann::json(w.type->name).dump();
        w.members = membersOf(w.columns);
    }
    return {};
}

std::vector<Trace::Member> Trace::membersOf(const std::vector<Column>& columns) {
    using Source = Member::Source;
    // The map supplies both the sorted order and the replacement of equal keys. Columns position
    // and active give active, id, name, position, type, with active now read from the column.
    std::map<std::string, Member> byKey{{"type", {{}, Source::Type}},
                                        {"name", {{}, Source::Name}},
                                        {"id", {{}, Source::Id}},
                                        {"active", {{}, Source::Active}}};
    // A later column of the same name wins, as the last assignment to a key would.
    for (size_t i = 0; i < columns.size(); ++i) byKey[columns[i].name] = {{}, Source::Column, i};
    std::vector<Member> members;
    for (auto& [key, member] : byKey) {
        member.key = JsonLine::keyText(key);
        members.push_back(std::move(member));
    }
    return members;
}

std::string Trace::open(const std::string& file) {
    file_ = file;
    // On failure the pointer stays null, and later calls to write and close do nothing and report
    // success.
    out_ = std::fopen(file.c_str(), "w");
    return out_ ? std::string() : writeError(file);
}

const std::string& Trace::line(long frame, engine::Engine& engine) {
    line_.clear();
    line_.raw("{\"frame\":");
    line_.integer(frame);
    line_.raw(",\"objects\":[");
    bool first = true;
    // Groups are tested independently, so an object matching both a base type and a derived type
    // that were asked for appears once under each.
    engine.world().forEachObject([&](engine::GameObject& o) {
        for (const Wanted& w : wanted_) {
            for (const auto& c : o.components()) {
                if (!w.type->isInstance(*c)) continue;
                if (!first) line_.raw(",");
                first = false;
                writeObject(w, o, *c);
                // Only the first matching component of an object is written for a group, even if
                // it carries several.
                break;
            }
        }
    });
    // These keys are written by hand in alphabetical order; a new one has to go in its sorted
    // place.
    line_.raw("],\"scene\":");
    line_.string(engine.world().activeSceneName());
    line_.raw(",\"time\":");
    line_.real(engine.time().time());
    line_.raw("}");
    return line_.text();
}

void Trace::writeObject(const Wanted& wanted, engine::GameObject& object,
                        const engine::Component& component) {
    line_.raw("{");
    for (size_t i = 0; i < wanted.members.size(); ++i) {
        const Member& m = wanted.members[i];
        if (i > 0) line_.raw(",");
        line_.raw(m.key);
        switch (m.source) {
            case Member::Source::Type:
                // This is the name that was asked for, so a component of a derived type is listed
                // under the base type's name.
                line_.raw(wanted.typeText);
                break;
            case Member::Source::Name:
                line_.string(object.name());
                break;
            case Member::Source::Id:
                line_.integer(object.instanceId());
                break;
            case Member::Source::Active:
                line_.boolean(object.activeInHierarchy());
                break;
            case Member::Source::Column:
                writeColumn(wanted.columns[m.column], object, component);
                break;
        }
    }
    line_.raw("}");
}

void Trace::writeColumn(const Column& column, engine::GameObject& object,
                        const engine::Component& component) {
    switch (column.objectValue) {
        case ObjectValue::None: {
            // Registered fields pass through a JSON value because their type is known only to the
            // field itself; the object's own values are written directly.
            nlohmann::json& value = line_.scratch();
            column.field->writeTo(component, value);
            line_.value(value);
            break;
        }
        case ObjectValue::Position:
            writeVec3(line_, object.transform().position());
            break;
        case ObjectValue::EulerAngles:
            writeVec3(line_, object.transform().eulerAngles());
            break;
        case ObjectValue::LocalScale:
            writeVec3(line_, object.transform().localScale());
            break;
        case ObjectValue::Layer:
            line_.string(object.layerName());
            break;
    }
}

std::string Trace::write(long frame, engine::Engine& engine) {
    if (!out_) return {};
    const std::string& text = line(frame, engine);
    // The stream's error flag stays set, so after one failed write the later calls report failure
    // too. Output is buffered, so a full disk may show up only in a later write or in close.
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fputc('\n', out_) == EOF ||
        std::ferror(out_))
        return writeError(file_);
    return {};
}

std::string Trace::close() {
    if (!out_) return {};
    const bool flushed = std::fflush(out_) == 0 && !std::ferror(out_);
    // The file is closed even when the flush failed, and both results count, since closing can
    // fail by itself.
    const bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    return flushed && closed ? std::string() : writeError(file_);
}

}  // namespace app
