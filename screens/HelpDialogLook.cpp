/*
 * Picks the dialog's title from the game's count of shown line helps and colours each purchase row
 * by comparing its cost with the purse, afresh on each update.
 */
#include "screens/HelpDialogLook.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "coins/CoinsHelper.h"
#include "screens/CanvasGameNumbers.h"

namespace screens {

void HelpDialogLook::update() {
    const CanvasGameNumbers* g = game.get();
    if (engine::ui::Text* t = title.get())
        t->setText(applib::Idioma::getText(g && g->linesHelpShown > 0 ? applib::tags::helpTitleBought
                                                                      : applib::tags::helpTitle));
    const int purse = coins::CoinsHelper::getCoins();
    for (const Row& row : rows) {
        engine::ui::Button* b = row.button.get();
        if (!b)
            continue;
        // A purse that just covers the cost counts as enough: with 50 coins a row of 50 gets
        // rowColor, one of 51 shortRowColor.
        const engine::Color want = purse >= row.cost ? rowColor : shortRowColor;
        // Written only on a change, so a fade the button is running is left alone.
        if (b->colors.normalColor != want)
            b->colors = engine::ui::ColorBlock::shadesOf(want);
    }
}

} // namespace screens
