#pragma once
// An object of a shipped template, for tests of what the templates hold. A
// template that does not load fails the test with the loader's message and
// gives an empty object in its place, so the test goes on to report the rest.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"

namespace testsupport {

inline engine::GameObject& templateObject(engine::Engine& engine, const std::string& path) {
    std::string error;
    const engine::TemplateRef t = engine.assets().loadTemplate(path, error);
    if (!t) ADD_FAILURE() << error;
    return t ? engine.world().instantiate(*t) : engine.world().createObject("missing");
}

}  // namespace testsupport
