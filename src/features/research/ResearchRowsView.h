#pragma once
// The frame the research screen and the shop share: a pop-up with its title, a close button
// and a scroll list of rows. The rows are made 0.1 s after the first showing, once per
// screen object, and keep themselves current afterwards (they are never rebuilt).

#include <string>
#include <vector>

#include "tables/TableManager.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Image;
class ScrollList;
struct GameContext;

class ResearchRowsView : public UIBase {
public:
    // The pop-up's body and the size of one row in the list.
    static constexpr Vec2 BodySize{680, 1120};
    static constexpr Vec2 RowSize{620, 170};

    Image* BgTrect = nullptr;  // the panel
    ScrollList* Scroll = nullptr;
    Node* ContentTrans = nullptr;  // the rows' parent
    Button* CloseBtn = nullptr;

    // Shows the banner ad; the rows are made 0.1 s later when this screen has none yet.
    void OnEnter(const UIParams& obj) override;

protected:
    ResearchRowsView(GameContext& ctx, std::string name, std::string title);
    // Base creation step, then the close button is wired.
    void OnCreate() override;
    // Makes and binds every row under ContentTrans; called once.
    virtual void CreateRows() = 0;
    // Makes and binds one Row named prefix + i under ContentTrans for i = 1 … the rows of
    // Table (none without the table).
    template <class Row, class Table>
    std::vector<Row*> MakeRows(const std::string& prefix) {
        std::vector<Row*> rows;
        const auto table = TableManager::GetTable<Table>();
        const size_t count = table ? table->list.size() : 0;
        for (size_t i = 1; i <= count; ++i) {
            auto& row = ContentTrans->Add<Row>(_ctx, prefix + std::to_string(i));
            row.BindValue();
            rows.push_back(&row);
        }
        return rows;
    }

    GameContext& _ctx;

private:
    bool _rowsMade = false;
};

}  // namespace quox
