#pragma once
// The registration form, the receipt and the work order as both editions draw them: the drawing
// steps, which of them may fail without ending the drawing, the frames, the captions both forms
// share and the item rows. What an edition's form has of its own (texts, the values and where
// they stand, its captions) it hands in as a table.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tv::basPrintTv {

// A text at a fixed place, in millimetres (what they count from is said where a table is used).
struct FormText {
    double x, y;
    QString text;
    bool bold = false;
};

// ---- registration form ----
// A card of 100 by 50 mm. Its rows count from the card's top edge, 600 twips below the origin;
// x counts from the origin.

// Where the card's two columns start, in mm from the origin.
inline constexpr double kCardLeft = 3;
inline constexpr double kCardRight = 50;

// The job's values in position order. Each starts a whole number of widths of "A" into its
// column and keeps clear of the right column, or of the card's right edge when it stands in the
// right column or spans the card.
struct CardValue {
    bool right;
    int widths;
    double y;
    bool spans = false;
};

struct CardForm {
    std::vector<FormText> captions; // framed only, in drawing order
    std::vector<CardValue> values;  // entry k draws value k + 1
    // Texts made when the card is drawn, drawn after the values in both modes.
    std::function<std::vector<FormText>()> lastTexts;
};

// Framed, every step after the title that fails is left out; in overprint the first failure ends
// the drawing and reaches the caller.
void drawCard(const CardForm& form);

// ---- receipt ----
// The header line, the title, the receipt's number and the date stand in mm from the origin;
// everything from the frame down in mm from the frame's top edge. The frame, its rules, the
// captions under the item rows and the item columns are the same on every receipt.

struct ReceiptValue {
    int pos;
    double x, y, right; // `right`: where the next caption, rule or edge stands
};

struct ReceiptForm {
    struct Header {
        double points;
        std::function<QString()> text;
    } header;                              // at the origin
    std::function<QString()> title;        // framed only, 14 pt underlined
    struct Date {
        double x, y;
        bool beforeSkipPoint;              // a failing date ends the drawing
    } date;                                // today's, 10 pt, both modes
    std::optional<ReceiptValue> number;    // 12 pt bold, after the frame; `right` unused
    double frameTop;                       // mm below the origin
    std::vector<FormText> captions;        // framed only: the form's own (its column heads and
                                           // what stands above the frame), in drawing order
    std::vector<ReceiptValue> values;
    struct Items {
        int first;                         // position of the first item text
        double pitch;                      // mm between the rows
        int rowsThatFit;                   // above the total row; more are drawn closer
    } items;
};

void drawReceipt(const ReceiptForm& form);

// ---- work order ----
// A frame of 160 by 70 mm whose top edge stands 24 mm below the origin, with the order's 19 values.

struct WorkOrderForm {
    std::function<QString()> firstLine; // 9 pt, 2 mm below the origin
    QString typeCaption;                // the caption of value 11
};

void drawWorkOrder(const WorkOrderForm& form);

} // namespace tv::basPrintTv
