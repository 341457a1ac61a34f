/*
 * Exports marked symbols when TVWIDGETS_LIBRARY is defined, and imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>
#if defined(TVWIDGETS_LIBRARY)
#define TVWIDGETS_EXPORT Q_DECL_EXPORT
#else
#define TVWIDGETS_EXPORT Q_DECL_IMPORT
#endif
