#include "schema/SchemaTestSupport.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace tessavo::testing {

PostgresCluster* schemaCluster = nullptr;

std::vector<std::filesystem::path> migrationFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TESSAVO_BACKEND_DIR) / "migrations"))
        if (entry.path().extension() == ".sql") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void applyMigrations(PostgresCluster& cluster) {
    for (const auto& file : migrationFiles()) cluster.applyFile(file);
}

} // namespace tessavo::testing

// One throwaway cluster for the whole program: the platform's roles, then the migrations, twice (applying
// them again must be harmless). Exits 77 (skipped) when no cluster can be started here.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    std::string whyNot;
    std::unique_ptr<tessavo::testing::PostgresCluster> cluster(tessavo::testing::PostgresCluster::start(whyNot));
    if (!cluster) {
        std::printf("BackendSchema skipped: %s\n", whyNot.c_str());
        return 77;
    }
    try {
        cluster->applyFile(std::filesystem::path(TESSAVO_BACKEND_DIR) / "plain-postgres" / "platform.sql");
        tessavo::testing::applyMigrations(*cluster);
        tessavo::testing::applyMigrations(*cluster);
    } catch (const std::exception& e) {
        std::printf("the migrations do not apply: %s\n", e.what());
        return 1;
    }
    tessavo::testing::schemaCluster = cluster.get();
    return RUN_ALL_TESTS();
}
