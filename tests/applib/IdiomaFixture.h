#pragma once

#include "applib/Idioma.h"
#include "engine/AppInfo.h"
#include "engine/Prefs.h"
#include "engine/ResourcePaths.h"

#include <gtest/gtest.h>

#include "TempDir.h"

// A fresh preference store, an empty translation map and the system language of the
// environment; resources come from the tree unless a test points them at its own folder.
class IdiomaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::open(dir / "prefs.sqlite");
        applib::Idioma::forgetTranslationsForTests();
    }
    void TearDown() override {
        applib::Idioma::forgetTranslationsForTests();
        engine::ResourcePaths::setRoot({});
        engine::AppInfo::setSystemLanguage("");
        engine::Prefs::close();
    }
    // Serves the table text as the resource "string" from the test's own folder.
    void useTable(const std::string& text) {
        std::filesystem::create_directories(dir / "res");
        writeFile(dir / "res" / "string.txt", text);
        engine::ResourcePaths::setRoot(dir / "res");
    }
    TempDir dir;
};
