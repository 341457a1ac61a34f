// tvdb: creates the delivered databases.
//   tvdb create-local DIR            Tv.mdb and print.dat in DIR
//   tvdb create-server HOST[:PORT]   the database "tv" on a PostgreSQL server
//   tvdb create-desktop FILE         the desktop data file (TV.Dat)
//   tvdb upgrade-server HOST[:PORT]  adds to an existing database "tv" what this version's schema
//                                    has beyond it (indexes); it asks for no password
// The administrator's first password comes from --admin-password-file FILE, the environment
// variable TVDB_ADMIN_PASSWORD, or a prompt that asks for it twice; there is no built-in one.
// The desktop data file's password comes the same way from --data-password-file FILE,
// TVDB_DATA_PASSWORD or a prompt, and is stored in the file as a salted hash.
// The local files are made readable and writable by their owner and group only; a missing
// folder is made.

#include "AppError.h"
#include "DbSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const char* kUsage =
    "用法 (usage):\n"
    "  tvdb create-local DIR [--admin-password-file FILE]\n"
    "  tvdb create-server HOST[:PORT] [--admin-password-file FILE]\n"
    "  tvdb create-desktop FILE [--admin-password-file FILE] [--data-password-file FILE]\n"
    "  tvdb upgrade-server HOST[:PORT]\n"
    "管理员 的初始密码来自 --admin-password-file、环境变量 TVDB_ADMIN_PASSWORD，或在终端输入。\n"
    "数据文件的密码来自 --data-password-file、环境变量 TVDB_DATA_PASSWORD，或在终端输入。\n";

void err(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// One line without its line end; blanks inside and around count, as in every password.
QString stripLineEnd(QByteArray line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString readPrompted(const char* prompt) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputc('\n', stderr);
    }
    return stripLineEnd(QByteArray::fromStdString(line));
}

// One password from a file, else from the environment variable `envName`, else typed twice.
bool readPassword(const QString& file, const char* envName, const char* prompt, QString& out) {
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            err(QStringLiteral("不能读取密码文件“%1”：%2").arg(file, f.errorString()));
            return false;
        }
        out = stripLineEnd(f.readLine());
        return true;
    }
    const QByteArray env = qgetenv(envName);
    if (!env.isEmpty()) {
        out = QString::fromUtf8(env);
        return true;
    }
    out = readPrompted(prompt);
    if (out.isEmpty())
        return true;
    // Typed blind: a slip of the finger would lock everyone out of the new database.
    const QString again = readPrompted("再输入一次: ");
    if (again != out) {
        err(QStringLiteral("两次输入的密码不一样。"));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString passwordFile;
    QString dataPasswordFile;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--admin-password-file" || a == u"--data-password-file") {
            if (i + 1 >= args.size()) {
                err(QString::fromUtf8(kUsage));
                return 2;
            }
            (a == u"--admin-password-file" ? passwordFile : dataPasswordFile) = args[++i];
        } else if (a.startsWith(QStringLiteral("--admin-password-file="))) {
            passwordFile = a.section(u'=', 1);
        } else if (a.startsWith(QStringLiteral("--data-password-file="))) {
            dataPasswordFile = a.section(u'=', 1);
        } else if (a == u"-h" || a == u"--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2 || (positional[0] != u"create-local" && positional[0] != u"create-server" &&
                                   positional[0] != u"create-desktop" && positional[0] != u"upgrade-server")) {
        err(QString::fromUtf8(kUsage));
        return 2;
    }
    const QString command = positional[0];
    const QString target = positional[1];
    if (!dataPasswordFile.isEmpty() && command != u"create-desktop") {
        err(QStringLiteral("只有 create-desktop 需要数据文件的密码。"));
        return 2;
    }

    if (command == u"upgrade-server") {
        if (!passwordFile.isEmpty()) {
            err(QStringLiteral("upgrade-server 不需要密码。"));
            return 2;
        }
        try {
            tv::setup::upgradeServer(target);
        } catch (const tv::AppError& e) {
            err(e.description());
            return 1;
        }
        std::printf("%s\n", QStringLiteral("已更新服务器 %1 上的数据库 tv。").arg(target).toLocal8Bit().constData());
        return 0;
    }

    try {
        if (command == u"create-local") {
            // Refuse before asking for a password when there is nothing to do.
            for (const char* name : {"Tv.mdb", "print.dat"}) {
                QString p = QDir(target).filePath(QString::fromLatin1(name));
                if (QFileInfo::exists(p)) {
                    err(QStringLiteral("“%1”已经存在，不会覆盖它。").arg(p));
                    return 1;
                }
            }
        } else if (command == u"create-desktop" && QFileInfo::exists(target)) {
            err(QStringLiteral("“%1”已经存在，不会覆盖它。").arg(target));
            return 1;
        }
        QString password;
        if (!readPassword(passwordFile, "TVDB_ADMIN_PASSWORD", "管理员 的初始密码: ", password))
            return 1;
        if (password.isEmpty()) {
            err(QStringLiteral("管理员的密码不能为空。"));
            return 1;
        }
        if (command == u"create-desktop") {
            QString dataPassword;
            if (!readPassword(dataPasswordFile, "TVDB_DATA_PASSWORD", "数据文件的密码: ", dataPassword))
                return 1;
            if (dataPassword.isEmpty()) {
                err(QStringLiteral("数据文件的密码不能为空。"));
                return 1;
            }
            tv::setup::createDesktop(target, password, dataPassword);
            std::printf("%s\n", QStringLiteral("已建立 %1。").arg(target).toLocal8Bit().constData());
        } else if (command == u"create-local") {
            tv::setup::createLocal(target, password);
            std::printf("%s\n", QStringLiteral("已建立 %1 和 %2。")
                                    .arg(QDir(target).filePath(QStringLiteral("Tv.mdb")),
                                         QDir(target).filePath(QStringLiteral("print.dat")))
                                    .toLocal8Bit()
                                    .constData());
        } else {
            tv::setup::createServer(target, password);
            std::printf(
                "%s\n",
                QStringLiteral("已在服务器 %1 上建立数据库 tv。").arg(target).toLocal8Bit().constData());
        }
    } catch (const tv::AppError& e) {
        err(e.description());
        return 1;
    }
    return 0;
}
