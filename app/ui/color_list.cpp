// SPDX-License-Identifier: MIT
#include "app/ui/color_list.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "app/logic/color_rows.h"
#include "app/ui/bitmap_image.h"
#include "app/ui/system_color.h"

namespace orvanta::bench {
namespace {

constexpr int kSwatchSize = 12;
constexpr int kSwatchLeft = 6;

class ColorRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* list = static_cast<const ColorList*>(parent());
    DrawColorRow(*painter, option.rect, index.data(Qt::DisplayRole).toString(), list->ColorAt(index.row()),
                 (option.state & QStyle::State_Selected) != 0, RowPlace::OpenList, list->font());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), ColorList::kRowHeight};
  }
};

// The application's style, except that the open list drops down from the
// field (up when there is no room below) instead of being laid over it with
// the selected row on the field; a style that lays it over also ignores the
// row limit and shows all 47 rows, filling the screen.
class DropDownStyle : public QProxyStyle {
 public:
  DropDownStyle() : QProxyStyle(QApplication::style()->name()) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

}  // namespace

void DrawColorRow(QPainter& painter, const QRect& rect, const QString& name, uint32_t color, bool selected,
                  RowPlace place, const QFont& font) {
  painter.save();
  painter.fillRect(rect, SystemQColor(selected ? SystemColor::Highlight : SystemColor::Window));

  const int shift = place == RowPlace::ClosedField ? 1 : 0;
  const QRect swatch(rect.left() + kSwatchLeft + shift, rect.top() + (rect.height() - kSwatchSize) / 2, 2 * kSwatchSize,
                     kSwatchSize);
  painter.fillRect(swatch, Qt::black);
  painter.fillRect(swatch.adjusted(1, 1, -1, -1), QColorOf(color));

  painter.setFont(font);
  painter.setPen(selected ? SystemQColor(SystemColor::HighlightText) : QColor(Qt::black));
  const int text_left = rect.left() + painter.fontMetrics().horizontalAdvance(QLatin1Char('W')) + 24 -
                        (place == RowPlace::ClosedField ? 2 : 0);
  painter.drawText(QRect(text_left, rect.top(), rect.right() - text_left + 1, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
  painter.restore();
}

ColorList::ColorList(QWidget* parent, const QRect& place) : QComboBox(parent) {
  // Before anything opens the list: its container takes the style's manner
  // of opening (and so whether it has a scroll bar) when it is made.
  auto* style = new DropDownStyle;
  style->setParent(this);
  setStyle(style);
  setEditable(false);
  setFocusPolicy(Qt::StrongFocus);
  for (const ColorRow& row : ResolveColorRows()) {
    addItem(QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())),
            QVariant::fromValue(row.color));
  }
  setItemDelegate(new ColorRowDelegate(this));
  setMaxVisibleItems(kVisibleRows);
  // The first row whose colour is black: "Black" itself.
  setCurrentIndex(0);
  setGeometry(place);
  connect(this, &QComboBox::activated, this, [this](int row) { selection.Fire(static_cast<int32_t>(ColorAt(row))); });
}

uint32_t ColorList::ColorAt(int row) const { return itemData(row).value<uint32_t>(); }

int ColorList::OpenListWidth() const {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (int row = 0; row < count(); ++row) widest = std::max(widest, metrics.horizontalAdvance(itemText(row)));
  // The name starts where DrawColorRow puts it; then a margin as wide as
  // the swatch's, the scroll bar and the list's frame on both sides.
  const int frame = view()->frameWidth();
  return metrics.horizontalAdvance(QLatin1Char('W')) + 24 + widest + kSwatchLeft +
         style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view()) + 2 * frame;
}

void ColorList::showPopup() {
  view()->setMinimumWidth(std::max(width(), OpenListWidth()));
  QComboBox::showPopup();
}

void ColorList::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (currentIndex() < 0) return;
  DrawColorRow(painter, field, currentText(), ColorAt(currentIndex()), false, RowPlace::ClosedField, font());
}

}  // namespace orvanta::bench
