#pragma once
// Vacant cable numbers of a range: every number between two number texts that no subscriber
// takes. A number is an optional prefix (non-digits) followed by digits, often with leading
// zeros. Each edition names the table and column that hold its subscribers' numbers (the server
// edition's 有线牌号, the desktop edition's 有线编号).

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tv {

class Db;

class VacantNumbers {
public:
    // Number parts are kept exactly, in ten-thousandths.
    static constexpr qint64 kScale = 10000;

    // Splits a range text at its first digit: what stands before becomes the prefix, the rest is
    // read as a number (its leading numeric part). No digit at all gives 0 and an empty number part.
    qint64 GetNum(const QString& text);
    // The run of "0" at the start of the start text's number part, and the width of its digits:
    // the candidates are padded with zeros to that width.
    void Get00(const QString& startText);
    // Loads the numbers of the range from `column` of `table`: the stored texts that can be a
    // candidate (the prefix in any letter case, then a number of the range padded with zeros to
    // the start text's width) are asked of the database, range by range on the column's index;
    // those whose rest after the prefix's length falls inside the range are taken. A prefix with
    // very many spellings reads the whole column instead. Failures are thrown (AppError).
    void DoAddTabledField(Db& db, const QString& table, const QString& column);
    // Adds a key (letter case ignored); true when it was not there yet.
    bool DoAdd(const QString& text);

    // Clears the prefix and zeros and reads both ends (start first, so the end text's prefix wins).
    // The ends are kept ordered: start not above end.
    void readRange(const QString& startText, const QString& endText);
    // The vacant candidates in increasing order (after DoAddTabledField and Get00 of the start
    // text the range was read from), each added to the used keys as it is found.
    QStringList vacant();

    // The range's width in whole units (end - start).
    qint64 width() const { return (end_ - start_) / kScale; }
    bool hasZeroEnd() const { return start_ == 0 || end_ == 0; }

    QString prefix() const { return prefix_; }
    QString zeros() const { return zeros_; }
    int digitWidth() const { return width_; }
    qint64 start() const { return start_; }
    qint64 end() const { return end_; }
    void newCollection() {
        used_.clear();
        taken_.clear();
        collectedWidth_ = -1;
    }

private:
    QString prefix_;
    QString zeros_;
    int width_ = 0;
    int rangeWidth_ = 0;      // the start text's digit width, read with the range
    int collectedWidth_ = -1; // the width the numbers in use were asked for (-1: every number read)
    qint64 start_ = 0, end_ = 0;
    QSet<QString> used_;
    std::vector<bool> taken_; // by candidate, when the numbers in use were asked range by range
};

// The number part of a text after skipping its first `skip` characters, scaled (for the stored
// plate numbers: the characters skipped are not compared with the prefix).
qint64 plateNumberAfter(const QString& plate, int skip);
// A scaled number in the general form ("150", "12.5").
QString scaledText(qint64 scaled);

// Fills the collection of numbers in use for the range already read (DoAddTabledField over the
// edition's connection, table and column). Throws AppError when the numbers cannot be read: the
// check then stops, as every number would otherwise look vacant.
using UsedNumbersCollector = std::function<void(VacantNumbers& numbers)>;

} // namespace tv
