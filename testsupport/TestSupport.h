#pragma once
// Helpers every test may use: the scripted dialog seam that fails the test on an unexpected box.

#include "Clock.h"
#include "Dialogs.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace tvtest {

// The scripted dialogs of the running test; reset before each test.
tv::ScriptedDialogs& dialogs();

// Base fixture: fresh scripted dialogs, real clock, and a check that every queued answer was used.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Program folder of the build (where programs, libraries and delivered data lie).
QString binDir();

// While it lives, runs `step` when a message box or input prompt whose text contains `when` comes
// up, before the scripted dialogs answer it: what another desk does while this one waits on a
// question. Everything else goes to dialogs() as usual.
class WhileAsked : public tv::Dialogs {
public:
    WhileAsked(QString when, std::function<void()> step)
        : WhileAsked([when = std::move(when), step = std::move(step)](const QString& text) {
              if (!text.contains(when))
                  return false;
              step();
              return true;
          }) {}
    // The same with the text in hand: `step` sees every box and prompt and says whether it was one
    // it waited for (counted in times()).
    explicit WhileAsked(std::function<bool(const QString& text)> step) : step_(std::move(step)) {
        tv::Dialogs::install(this);
    }
    ~WhileAsked() override { tv::Dialogs::install(&dialogs()); }
    WhileAsked(const WhileAsked&) = delete;
    WhileAsked& operator=(const WhileAsked&) = delete;
    int times() const { return times_; }

    tv::Answer message(const tv::MessageRequest& r) override {
        see(r.text);
        return dialogs().message(r);
    }
    std::optional<QString> input(const QString& p, const QString& t, const QString& d) override {
        see(p);
        return dialogs().input(p, t, d);
    }
    std::optional<QString> inputSecret(const QString& p, const QString& t) override {
        see(p);
        return dialogs().inputSecret(p, t);
    }
    QString openFile(const QString& t, const QString& f, const QString& x) override { return dialogs().openFile(t, f, x); }
    QString saveFile(const QString& t, const QString& p, const QString& x) override { return dialogs().saveFile(t, p, x); }
    QString saveFileNoReplaceQuestion(const QString& t, const QString& p, const QString& x) override
    {
        return dialogs().saveFileNoReplaceQuestion(t, p, x);
    }
    QString chooseFolder(const QString& t, const QString& f) override { return dialogs().chooseFolder(t, f); }
    std::optional<QColor> chooseColor(const QColor& c) override { return dialogs().chooseColor(c); }
    std::optional<QFont> chooseFont(const QFont& f) override { return dialogs().chooseFont(f); }
    bool printerSetup(QPrinter& p) override { return dialogs().printerSetup(p); }
    void beep() override { dialogs().beep(); }

private:
    void see(const QString& text) {
        if (step_(text))
            ++times_;
    }
    std::function<bool(const QString&)> step_;
    int times_ = 0;
};

} // namespace tvtest

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
