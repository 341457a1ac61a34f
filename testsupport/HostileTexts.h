#pragma once
// Texts a clerk may type or paste into a search box that no search may turn into an SQL error or
// into every row, and the small set of names a fixture stores so that each text the box takes is
// found literally in exactly one of them (beside the names a wildcard would also find). One round
// runs every text through one search path and checks what the clerk sees.

#include "AppError.h"
#include "TestSupport.h"
#include "TypedText.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvtest {

struct HostileText {
    const char* what;
    QString text;
    bool taken; // searched and found literally; otherwise refused naming the box
};

inline const std::vector<HostileText>& hostileTexts()
{
    static const std::vector<HostileText> texts = {
        {"NUL alone", QString(QChar(u'\0')), false},
        {"ab NUL cd", QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"), false},
        {"a tab", QStringLiteral("\t"), true},
        {"50,001 ASCII characters", QString(50001, QChar(u'a')), false},
        {"16,667 Chinese characters", QString(16667, QChar(u'张')), false},
        {"an apostrophe", QStringLiteral("'"), true},
        {"a double quote", QStringLiteral("\""), true},
        {"a percent sign", QStringLiteral("%"), true},
        {"an underscore", QStringLiteral("_"), true},
    };
    return texts;
}

// The names a fixture stores: one for each text taken, and the names "%" and "_" would match as
// wildcards.
inline const QStringList& hostileNames()
{
    static const QStringList names = {QStringLiteral("O'Brien"),  QStringLiteral("说\"好\""), QStringLiteral("100%满意"),
                                      QStringLiteral("A_B商店"), QStringLiteral("甲\t乙"),   QStringLiteral("AxB商店"),
                                      QStringLiteral("100满意"), QStringLiteral("张三")};
    return names;
}

// The names a fixture's rows carry by their keys: a letter and the index of the name ("H3" holds
// the fourth name); a key of no name shows as "?" and the key.
inline QStringList namesOf(const QStringList& keys)
{
    QStringList out;
    for (const QString& k : keys)
        out << hostileNames().value(k.mid(1).toInt(), QStringLiteral("?") + k);
    return out;
}

// One search as the clerk works it.
struct SearchPath {
    std::string name;
    QString label; // of the box the text is typed into, as the refusal names it
    // Puts the text where the search takes it; returns what the box then holds (a box that takes
    // no more than its column holds cuts a long text as it is pasted; what it keeps is searched).
    std::function<QString(const QString& typed)> type;
    // Starts the search; returns the names of the rows it found.
    std::function<QStringList()> start;
    bool atPrompt = false; // the search asks for its text in an input box, answered with the text
    QString after;         // what the window says after the refusal
};

// The `type` of a path whose text goes into a line box: the box holds what it takes of it.
inline std::function<QString(const QString&)> typeInto(QLineEdit* box)
{
    return [box](const QString& typed) {
        box->setText(typed);
        return box->text();
    };
}

// Runs every hostile text through every path and checks that the text held is found literally
// (the names that hold it, no message box) or refused with the box's message (nothing found).
inline void checkHostileTexts(const std::vector<SearchPath>& paths)
{
    for (const SearchPath& p : paths) {
        for (const HostileText& t : hostileTexts()) {
            SCOPED_TRACE(p.name + ": " + t.what);
            EXPECT_EQ(t.taken, !tv::textRefusal(p.label, t.text, tv::TextUse::Condition));
            dialogs().clearShown();
            const QString held = p.atPrompt ? t.text : p.type(t.text);
            const std::optional<QString> refusal = tv::textRefusal(p.label, held, tv::TextUse::Condition);
            if (p.atPrompt)
                dialogs().type(t.text);
            if (refusal)
                dialogs().answer(tv::Answer::OK);
            QStringList found = p.start();
            const QStringList messages = dialogs().messages();
            // An answer left over is a refusal not shown; it must not answer the next case's box.
            while (dialogs().pending()) {
                dialogs().message(tv::MessageRequest{});
                ADD_FAILURE() << "an answer was left over";
            }
            std::sort(found.begin(), found.end());
            if (!refusal) {
                QStringList expected;
                for (const QString& n : hostileNames())
                    if (n.contains(held))
                        expected << n;
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(messages, QStringList{});
                EXPECT_EQ(found, expected);
            } else {
                EXPECT_EQ(messages, QStringList{*refusal + p.after});
                EXPECT_EQ(found, QStringList{});
            }
        }
    }
}

// The keys a fixture stores for the whole-value lookups (a number, a region, a type): each text a
// lookup takes, so that each is found as typed and nothing else is ("%" is no wildcard there, an
// apostrophe ends no string).
inline QStringList hostileKeys()
{
    QStringList keys;
    for (const HostileText& t : hostileTexts())
        if (t.taken)
            keys << t.text;
    return keys;
}

// Runs every hostile text through every whole-value lookup (`start` returns the keys of the rows
// it found or shows, the row's key being the text looked up): the text held is found as the one row keyed by it (nothing when no row has
// it, no message box), or refused with the box's message and nothing found.
inline void checkHostileLookups(const std::vector<SearchPath>& paths)
{
    for (const SearchPath& p : paths) {
        for (const HostileText& t : hostileTexts()) {
            SCOPED_TRACE(p.name + ": " + t.what);
            dialogs().clearShown();
            const QString held = p.atPrompt ? t.text : p.type(t.text);
            const std::optional<QString> refusal = tv::textRefusal(p.label, held, tv::TextUse::Condition);
            if (p.atPrompt)
                dialogs().type(t.text);
            if (refusal)
                dialogs().answer(tv::Answer::OK);
            const QStringList found = p.start();
            const QStringList messages = dialogs().messages();
            while (dialogs().pending()) {
                dialogs().message(tv::MessageRequest{});
                ADD_FAILURE() << "an answer was left over";
            }
            if (!refusal) {
                EXPECT_EQ(messages, QStringList{});
                EXPECT_EQ(found, hostileKeys().contains(held) ? QStringList{held} : QStringList{});
            } else {
                EXPECT_EQ(messages, QStringList{*refusal + p.after});
                EXPECT_EQ(found, QStringList{});
            }
        }
    }
}

// The same for a store or a statement reached without a window: a text taken finds the row keyed
// by it; any other is refused with the column's message (AppError ErrNo::Refused), never an SQL
// error.
struct StoreLookup {
    std::string name;
    QString column; // as the refusal names it
    std::function<QStringList(const QString& typed)> find;
};

inline void checkStoreLookups(const std::vector<StoreLookup>& lookups)
{
    for (const StoreLookup& l : lookups) {
        for (const HostileText& t : hostileTexts()) {
            SCOPED_TRACE(l.name + ": " + t.what);
            const std::optional<QString> refusal = tv::textRefusal(l.column, t.text, tv::TextUse::Condition);
            try {
                const QStringList found = l.find(t.text);
                EXPECT_FALSE(refusal) << "not refused";
                EXPECT_EQ(found, QStringList{t.text});
            } catch (const tv::AppError& e) {
                EXPECT_EQ(e.number(), tv::ErrNo::Refused) << e.what();
                EXPECT_EQ(e.description(), refusal.value_or(QString()));
            }
        }
    }
}

// A box whose text is stored, as the clerk fills it and saves.
struct StoredField {
    std::string name;
    QString label; // of the box, as the refusal names it
    // Types the text into the box and saves as the clerk does.
    std::function<void(const QString& typed)> save;
    // What the field holds in every stored row.
    std::function<QStringList()> stored;
    bool atPrompt = false; // the save asks for the text in an input box, answered with the text
    // The boxes a stored save shows after the unit, with their answers.
    std::vector<std::pair<QString, tv::Answer>> after;
};

// A text holding a NUL is refused with the box's message and nothing is stored; a text holding a
// tab is stored as typed.
inline void checkStoredTexts(const std::vector<StoredField>& fields)
{
    const QString withNul = QStringLiteral("甲") + QChar(u'\0') + QStringLiteral("乙");
    const QString withTab = QStringLiteral("甲\t乙");
    for (const StoredField& f : fields) {
        SCOPED_TRACE(f.name);
        const QStringList before = f.stored();
        dialogs().clearShown();
        if (f.atPrompt)
            dialogs().type(withNul);
        dialogs().answer(tv::Answer::OK);
        f.save(withNul);
        EXPECT_EQ(dialogs().messages(), QStringList{tv::textRefusal(f.label, withNul).value_or(QString())});
        EXPECT_EQ(f.stored(), before);
        while (dialogs().pending()) {
            dialogs().message(tv::MessageRequest{});
            ADD_FAILURE() << "an answer was left over";
        }
        dialogs().clearShown();
        if (f.atPrompt)
            dialogs().type(withTab);
        QStringList shownAfter;
        for (const auto& [text, answer] : f.after) {
            dialogs().answer(answer);
            shownAfter << text;
        }
        f.save(withTab);
        EXPECT_EQ(dialogs().messages(), shownAfter);
        EXPECT_FALSE(dialogs().pending());
        EXPECT_TRUE(f.stored().contains(withTab)) << f.stored().join(u'|').toStdString();
    }
}

} // namespace tvtest
