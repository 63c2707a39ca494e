#pragma once

// The calculation report: one PDF of A4 pages that an engineer hands in. In order: the scheme;
// the input tables (nodes with their loads, elements with their lengths, stiffness types,
// supports with their prescribed values, distributed loads); then, when the model solves, the
// results as the data viewer shows them (displacements, reactions with their sums beside the
// loads', end forces, the accuracy reached) and the M, Q, N diagrams and the deformed shape each
// on a page of its own, or, when it does not, the reason in place of the results. Every page
// carries the project's title and file name at the top and its number at the bottom. Tables run
// on over pages, their column titles repeated on each; their text is the PDF's own, so it can be
// searched and copied.

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace strovik {

class SchemeView;

struct ReportOutcome {
    bool solved = false; // the results are in the report
    int pages = 0;
    QString error; // why the report was not written; empty when it was
};

// The report of the model of the view's document as the bytes of a PDF, its scheme drawn through
// the view. The model is solved first (through the document, which tells a failure as it tells
// any); the scheme shows afterwards what it showed before.
QByteArray reportPdf(SchemeView &view, ReportOutcome &outcome);

// Writes the report to path, whole or not at all (outcome.error says why not).
ReportOutcome writeReport(SchemeView &view, const QString &path);

// Prints the scheme as it is shown (with its diagram), every glyph of it, on one page of the
// printer, fitted to the page in the printer's orientation, as vectors.
void printScheme(SchemeView &view, QPrinter &printer);
// The orientation that fits the shown scheme best: across for a scheme wider than tall.
void orientForScheme(SchemeView &view, QPrinter &printer);

} // namespace strovik
