#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class MplTextDia;
}

namespace orvane::visualization {

class ColorLayout;
class Fontlayout;

// "Text Editer": sets up a figure text or an annotation (a text with an arrow) before it is
// drawn. The request {"model", "eventsite"[, "value"]} chooses the mode: "model" none makes a
// new item (the kind may be switched), "text" and "note" edit the "value" of an existing one
// (the kind is locked). On OK the request itself is filled in place with "model" ("text" or
// "annotation") and "value"; on Cancel it is left as it was. GUI thread only.
class MpltextEditer : public QDialog {
    Q_OBJECT
public:
    // The fourteen connection styles offered, in the plotting library's syntax.
    static const std::vector<std::string> connectionstyle;
    // The defaults written for a new item.
    static const ValueDict textinitparm;
    static const ValueDict notationinitparm;

    // `textparm` is held by reference and must outlive the dialog. Throws std::out_of_range
    // naming a key the mode needs ("model"; "eventsite" for a new item, "value" for an edit)
    // and std::invalid_argument for a value of the wrong kind.
    explicit MpltextEditer(ValueDict &textparm, QWidget *parent = nullptr);
    ~MpltextEditer() override;

    // Modal run: the filled request on OK, nothing otherwise.
    std::optional<ValueDict> getValue();

    void initui();
    // Fixes the height for the kind now chosen: 430 for a text, 620 for an annotation.
    void updatcoord(bool event = false);
    void writetext(const ValueDict &parm);
    void writenote(const ValueDict &parm);
    // A stored box shown in the box section, ticked: an edited boxed item keeps its box.
    void writebox(const ValueDict &bbox);
    ValueDict readtext() const;
    ValueDict readnote() const;
    void getparm();

    ValueDict &textparm;
    std::unique_ptr<Ui::MplTextDia> ui;
    Fontlayout *textfont = nullptr;
    ColorLayout *textcolor = nullptr;
    ColorLayout *arrowfc = nullptr;
    ColorLayout *arrowec = nullptr;
    ColorLayout *bboxfc = nullptr;
    ColorLayout *bboxec = nullptr;

private:
    bool newItem() const;
};

} // namespace orvane::visualization
