/*
 * Passes the description to std::runtime_error too, so what() returns it as UTF-8.
 */
#include "AppError.h"

namespace tv {

AppError::AppError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

} // namespace tv
