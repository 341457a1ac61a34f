#pragma once
// Tests of shared code run over both editions: the server edition on each database, the desktop
// edition on its data file.
//
//     class MyTest : public tvtest::DialogTest, public ::testing::WithParamInterface<tvtest::EditionCase> {};
//     TV_INSTANTIATE_EDITION_TEST(MyTest);

#include "TestDb.h"

#include <gtest/gtest.h>
#include <string>

namespace tvtest {

enum class Edition { Server, Desktop };

struct EditionCase {
    Edition edition;
    tv::Backend backend; // the server edition's database; the desktop edition keeps its data file
};

inline const EditionCase kServerLocal{Edition::Server, tv::Backend::SQLite};
inline const EditionCase kServerShared{Edition::Server, tv::Backend::PostgreSQL};
inline const EditionCase kDesktop{Edition::Desktop, tv::Backend::SQLite};

inline std::string editionName(const ::testing::TestParamInfo<EditionCase>& info)
{
    if (info.param.edition == Edition::Desktop)
        return "Desktop";
    return std::string("Server") + backendName(info.param.backend);
}

} // namespace tvtest

#define TV_INSTANTIATE_EDITION_TEST(Fixture)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Editions, Fixture,                                                              \
                             ::testing::Values(::tvtest::kServerLocal, ::tvtest::kServerShared,              \
                                               ::tvtest::kDesktop),                                          \
                             ::tvtest::editionName)
