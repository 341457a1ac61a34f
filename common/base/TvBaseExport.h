/*
 * Exports marked symbols while the library itself is built, and imports them everywhere else.
 */
#pragma once
#include <QtCore/qglobal.h>
#if defined(TVBASE_LIBRARY)
#define TVBASE_EXPORT Q_DECL_EXPORT
#else
#define TVBASE_EXPORT Q_DECL_IMPORT
#endif
