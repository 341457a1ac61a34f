// The program's own copy of a desktop data file as a process of its own, so that the benchmark
// times it beside the sqlite3 program doing the same:
//   datafilecopy backup|compact SOURCE TARGET
// Exits 0 when the copy is written, 1 with the reason on stderr otherwise.
#include "AppError.h"
#include "DataFileTools.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("backup") && args[1] != QLatin1String("compact"))) {
        std::fprintf(stderr, "usage: datafilecopy backup|compact SOURCE TARGET\n");
        return 2;
    }
    try {
        if (args[1] == QLatin1String("backup"))
            tv::dunsel::DataFileTools::backup(args[2], args[3]);
        else
            tv::dunsel::DataFileTools::compact(args[2], args[3]);
    } catch (const tv::AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
