#include "ServerShared.h"

namespace tv::kalmor {

QString ServerShared::sConnString;
bool ServerShared::bLocalDb = false;
std::unique_ptr<RecordSet> ServerShared::rsUserType;
std::unique_ptr<RecordSet> ServerShared::rsUsers;
std::unique_ptr<RecordSet> ServerShared::rsProjects;
std::unique_ptr<RecordSet> ServerShared::rsAreas;
std::unique_ptr<Db> ServerShared::printDb;

void ServerShared::closeOwn() {
    rsUserType.reset();
    rsUsers.reset();
    rsProjects.reset();
    rsAreas.reset();
    // print.dat's page setups go with print.dat.
    Shared::rsPrintSetup.reset();
    try {
        if (printDb)
            printDb->close();
    } catch (...) {
        // closing print.dat writes nothing: it is dropped all the same
    }
    printDb.reset();
}

EditionWords ServerShared::listWords() {
    const CellWord connected{QStringLiteral("接通状态"), QStringLiteral("接通中"), QStringLiteral("已报停")};
    const CellWord gender{QStringLiteral("性别"), QStringLiteral("女"), QStringLiteral("男")};
    return EditionWords{{gender, connected}, {connected}};
}

namespace {
// Whoever uses these values links this file, and with it their closing.
const bool registered = (Shared::editionCloser() = &ServerShared::closeOwn, true);
} // namespace

} // namespace tv::kalmor
