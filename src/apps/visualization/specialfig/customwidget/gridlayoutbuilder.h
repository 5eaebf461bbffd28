#pragma once

#include "apps/visualization/specialfig/userlayoutfigure.h"

#include <QWizard>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;

namespace Ui {
class Wizard;
}

namespace orvane::plot {
class Figure;
}

namespace orvane::visualization {

// Endless names item0, item1, ...
class GeneItem {
public:
    explicit GeneItem(std::string item = "Folder") : m_item(std::move(item)) {}
    std::string next() { return m_item + std::to_string(m_n++); }

private:
    std::string m_item;
    long long m_n = 0;
};

// The ten tableau colours, repeated for ever.
class cycolors {
public:
    std::string next();

private:
    size_t m_i = 0;
};

// The axes builder: figure size (cm), grid size, blocks of cells that each become one axes,
// each axes' kind, and a preview. getValue() runs it modally.
class AxesWizard : public QWizard {
    Q_OBJECT
public:
    explicit AxesWizard(QWidget *parent = nullptr);
    ~AxesWizard() override;

    struct Layout {
        std::vector<UserAxes> axesinfo;
        std::vector<std::string> axtype;
        std::pair<int, int> gridspec;
        std::pair<double, double> figsize;
    };
    // (flag, layout) when accepted; (false, none) otherwise.
    std::pair<bool, std::optional<Layout>> getValue();
    // The layout as it stands (what getValue returns after Finish).
    Layout layout() const;
    bool flag() const { return m_flag; }
    // The state behind the layout, as the pages leave it: the grid block of every axes, the
    // sources of the next block's name and colour, the axes number of every cell (none until
    // the grid was read, or when a cell is free), each axes' kind and the grid size.
    const std::vector<UserAxes> &axesinfo() const { return m_axesinfo; }
    GeneItem &axname() { return m_axname; }
    cycolors &colors() { return m_colors; }
    const std::optional<std::vector<std::vector<int>>> &temp_arr() const { return m_tempArr; }
    const std::vector<std::string> &axtype() const { return m_axtype; }
    std::pair<int, int> gridspec() const { return m_gridspec; }
    // The figure the preview page shows, or null before the first preview.
    const std::shared_ptr<plot::Figure> &preview() const { return m_preview; }

    void updatedata(int id);
    void addaxes();
    void buildtable();
    // The axes number of every cell, or none after telling the user a cell is free.
    std::optional<std::vector<std::vector<int>>> buildgridspec();
    void setaxetype();
    void buildfig();
    void clear();

    std::unique_ptr<Ui::Wizard> ui;
    std::vector<QComboBox *> comboxlist;

private:
    std::vector<UserAxes> m_axesinfo;
    GeneItem m_axname{"ax"};
    cycolors m_colors;
    bool m_flag = false;
    std::optional<std::vector<std::vector<int>>> m_tempArr;
    std::vector<std::string> m_axtype;
    std::pair<int, int> m_gridspec{1, 1};
    std::shared_ptr<plot::Figure> m_preview;
};

} // namespace orvane::visualization
