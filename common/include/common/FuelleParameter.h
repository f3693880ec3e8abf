#pragma once
// Fills the placeholders "@1" to "@9" of a template: "@n" takes element n-1 of `values`.
// One pass from left to right: text put in for one placeholder is never scanned again, and "@"
// followed by a digit that has no element (or by 0) stays as it is, so "@11" becomes the first
// value followed by "1". Numbers and dates become text in the user's locale. Values go in as
// they are: SQL values are bound, never filled in; only fixed identifiers and message texts are.
#include <QString>
#include <QStringList>
#include <QVariantList>

// Throws std::invalid_argument when an element used by the template is Null.
QString FuelleParameter(const QString& text, const QVariantList& values);
QString FuelleParameter(const QString& text, const QStringList& values);
