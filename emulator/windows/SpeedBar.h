#pragma once
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

// A tool window's column of parts, with its speed-button bar as the first of them.
struct TSpeedBar {
  QVBoxLayout* Column;
  QWidget* Panel;
  QHBoxLayout* Bar;
};

inline TSpeedBar NewSpeedBar(QWidget* window) {
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* panel = new QWidget(window);
  panel->setFixedHeight(41);
  panel->setToolTip("Schnellstartleiste");
  column->addWidget(panel);
  return {column, panel, new QHBoxLayout(panel)};
}
