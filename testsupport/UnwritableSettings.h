#pragma once
// A settings file that cannot be written, for as long as the object lives (or until release()): a
// folder stands in the place of the application's INI file, which stops a write whoever runs the
// test. What the file held is put aside and put back afterwards, so later tests read it as it was.

#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace tvtest {

class UnwritableSettings {
public:
    explicit UnwritableSettings(const QString& app = tv::kAppName)
        : file_(tv::Settings::fileOf(app)), kept_(file_ + QStringLiteral(".kept"))
    {
        QFile::remove(kept_);
        QFile::rename(file_, kept_);
        EXPECT_TRUE(QDir().mkpath(file_)) << file_.toStdString();
    }
    ~UnwritableSettings() { release(); }
    UnwritableSettings(const UnwritableSettings&) = delete;
    UnwritableSettings& operator=(const UnwritableSettings&) = delete;

    void release()
    {
        if (released_)
            return;
        released_ = true;
        QDir(file_).removeRecursively();
        QFile::rename(kept_, file_);
    }

private:
    QString file_;
    QString kept_;
    bool released_ = false;
};

} // namespace tvtest
