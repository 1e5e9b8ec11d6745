#pragma once

// Force-included into every non-visual library. Qt's Gui and Widgets headers
// all start from qtguiglobal.h; its include guard is defined here to a marker
// that the static assertion below reacts to, so a stray include of a visual
// header fails the build instead of silently coupling a layer to the screen.
#define QTGUIGLOBAL_H
#define Q_GUI_EXPORT QV_NON_VISUAL_LAYER_MUST_NOT_INCLUDE_QT_GUI_OR_WIDGETS
#define Q_WIDGETS_EXPORT QV_NON_VISUAL_LAYER_MUST_NOT_INCLUDE_QT_GUI_OR_WIDGETS
// The export headers would otherwise redefine the markers above.
#define QTGUIEXPORTS_H
#define QTWIDGETSEXPORTS_H
