// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An alignment drawn as a coloured grid: names frozen at the left (drag their
// edge to resize), a ruler on top, the consensus row and conservation bars at
// the bottom. Only the cells in sight are painted, so it scrolls as smoothly
// through a million rows as through ten. The model is built elsewhere, off
// the GUI thread (see AlignmentModel); a model that is no alignment shows its
// problem as text.
//
// Keys: arrows, Page Up/Down, Home/End (first/last column), Ctrl+Home/End
// (first/last row) move the view; Shift+arrows select; Shift+Space and
// Ctrl+Space widen the selection to whole rows and columns; Ctrl+A selects all;
// Ctrl+C copies the selection as FASTA; Ctrl+wheel, Ctrl++, Ctrl+- and Ctrl+0
// zoom. Mouse: drag over cells, names (whole rows) or the ruler (whole
// columns) to select; Shift or Ctrl and a click extend the selection.
//
//   auto* view = new AlignmentView;
//   view->setModel(model);                       // std::shared_ptr<const AlignmentModel>
//   connect(view, &AlignmentView::cellDescribed, footer, &QLabel::setText);
//   view->findNext("GHVD");                      // searchFinished(found) follows
//   view->exportImage("figure.svg", AlignmentView::ExportArea::Whole);

#include "stelvane/alignment/cellrange.h"
#include "stelvane/alignment/widgets/alignmentpainter.h"

#include <QAbstractScrollArea>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace stelvane {
class WorkerThread;
}

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class AlignmentView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using AlignmentModel = stelvane::AlignmentModel;
    using AlignmentScheme = stelvane::widgets::AlignmentScheme;
    using CellPosition = stelvane::CellPosition;
    using CellRange = stelvane::CellRange;
    using MotifMatch = stelvane::MotifMatch;
    enum class ExportArea { Whole, Visible };

    explicit AlignmentView(QWidget* parent = nullptr);
    ~AlignmentView() override;

    // Clears the selection and any match; null shows nothing.
    void setModel(std::shared_ptr<const AlignmentModel> model);
    // The same alignment after an edit: the view stays where it was, and
    // `selection` (the edit's result) is selected.
    void showEdited(std::shared_ptr<const AlignmentModel> model, CellRange selection);
    const std::shared_ptr<const AlignmentModel>& model() const { return model_; }
    void setScheme(AlignmentScheme scheme);
    AlignmentScheme scheme() const { return scheme_; }
    const stelvane::widgets::AlignmentColours& colours() const { return frame_.colours(); }

    // 0 is one pixel a cell; see AlignmentLayout::kHeights.
    int zoom() const { return layout_.zoom(); }
    void setZoom(int level);
    void setNamesWidth(int width);
    int namesWidth() const { return layout_.namesWidth; }

    // In viewport coordinates; cellAt is empty outside the cells.
    std::optional<CellPosition> cellAt(QPoint point) const;
    QRect cellRect(int row, int column) const;
    // "name, column 12, residue 10" (columns and residues counted from 1).
    QString describeCell(int row, int column) const;
    // Scrolls as little as it takes to show the cell whole.
    void ensureVisible(int row, int column);

    CellRange selection() const { return selection_; }
    void setSelection(CellRange range);
    // Every cell (Ctrl+A).
    void selectAll();
    QByteArray selectionFasta() const;
    void copy() const;

    // Searches names and residues (findText) from just after the current
    // match (or the first row in sight) on a worker thread; searchFinished
    // says whether it found one, which is then selected, highlighted and
    // scrolled to (a name: its whole row).
    void findNext(const QString& motif);
    MotifMatch match() const { return match_; }

    // PNG or SVG by the file's suffix, at the current zoom. FileError when it
    // cannot be written, ValueError when the picture would be too large.
    void exportImage(const QString& path, ExportArea area) const;

signals:
    void cellHovered(int row, int column);
    // A row's name was double-clicked (to rename it, say).
    void nameActivated(int row);
    void cellDescribed(const QString& text);
    void selectionChanged();
    void modelChanged();
    void zoomChanged(int level);
    void searchFinished(bool found);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // alignmentviewinput.cpp
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint scroll() const;
    void relayout();
    void updateScrollBars();
    void paintOverlays(QPainter& painter);
    void zoomAround(int level, QPoint anchor);
    bool moveSelection(int key);
    void showMatch(const MotifMatch& match);

    std::shared_ptr<const AlignmentModel> model_;
    AlignmentScheme scheme_ = AlignmentScheme::Residues;
    stelvane::widgets::AlignmentLayout layout_;
    stelvane::widgets::AlignmentPainter frame_;
    // What a press grabbed: cells, whole rows (by their names) or whole columns
    // (by the ruler); a drag or an extending click goes on with the same.
    enum class Line { Cell, Row, Column };
    // `clamp`: a point past the last row or column counts as on it.
    std::optional<std::pair<Line, CellPosition>> lineAt(QPoint point, bool clamp) const;
    CellRange grabbed() const;

    CellRange selection_;
    CellPosition anchor_, cursor_;
    Line grabbing_ = Line::Cell;
    MotifMatch match_;
    std::unique_ptr<stelvane::WorkerThread> search_;
    std::shared_ptr<std::atomic<bool>> stopSearch_;
    void stopSearch();
    bool selecting_ = false, resizing_ = false;
};

namespace stelvane::widgets {
using ::AlignmentView;
}
