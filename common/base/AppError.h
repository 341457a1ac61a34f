#pragma once
// The one error type of the system: a number and a description, as every handler reports it.

#include "TvBaseExport.h"

#include <QString>
#include <stdexcept>

namespace tv {

namespace ErrNo {
constexpr int Silent = 364;          // shown by nobody
constexpr int ValueTooLong = 3017;   // "记录内容太多!"
constexpr int NoCurrentRecord = 3021; // "没有当前记录!"
constexpr int DuplicateKey = 3022;   // "重复的记录,请检查原因!"
constexpr int Conversion = 3421;     // "由于数据类型不同或转换错误，导致更新数据失败!"
constexpr int Generic = 5;           // any other failure without a number of its own
constexpr int Refused = 20000;       // a typed text a box does not take: the description is the whole message
} // namespace ErrNo

class TVBASE_EXPORT AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description);
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// Runs a step whose failure is passed over without a message; the caller goes on with its next
// step.
template <class F>
void skipOnFailure(F&& step)
{
    try {
        step();
    } catch (...) {
        // passed over by the caller's choice: each call says beside it why that failure is harmless
    }
}

} // namespace tv
