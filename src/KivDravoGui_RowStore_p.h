// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The rows of one model build, in blocks that grow with the document, freed flat.

#include "KivDravoGui_HeaderTexts_p.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"

#include <Sova/BlockSize.h>

#include <cstddef>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace KivDravoGui {

// A build makes no heap allocation per row. Each row keeps the set element
// it was made for, which is what the item map is keyed by.
struct KivDravoGui_TreeModel::RowStore
{
    struct Row
    {
        alignas(KivDravoGui_TreeItem) unsigned char storage[sizeof(KivDravoGui_TreeItem)];
        Tessel::TesselElement* setElement;
        KivDravoGui_TreeItem* item() { return std::launder(reinterpret_cast<KivDravoGui_TreeItem*>(storage)); }
    };

    std::vector<std::unique_ptr<Row[]> > blocks;
    std::size_t usedInLast = 0;
    KivDravoGui_TreeItem::BuildContext context;
    // The model's header texts by column; it outlives the builds.
    HeaderTexts::Columns headers;
    // One placeholder per parent whose gaps were asked for, shared by all its gaps.
    std::unordered_map<const KivDravoGui_TreeItem*, std::unique_ptr<KivDravoGui_TreeItem> > gapSlots;

    /// The gap slots one build may leave among all its rows' sub-rows: the
    /// document's rows plus the slack one parent has, so that a far row index
    /// under every parent cannot make slots without bound. The rows are
    /// counted only once the gaps pass the slack.
    struct GapBudget
    {
        std::size_t given = 0;
        std::size_t allowed = static_cast<std::size_t>(KivDravoGui_TreeItem::rowIndexSlack());
        bool rowsCounted = false;

        /// True, counting them, when \a gaps more gap slots stay within the
        /// budget; \a countRows gives the document's rows when they are needed.
        template <typename CountRows>
        bool take(std::size_t gaps, CountRows countRows)
        {
            if (given + gaps > allowed && !rowsCounted) {
                allowed += countRows();
                rowsCounted = true;
            }
            if (given + gaps > allowed)
                return false;
            given += gaps;
            Q_ASSERT(given <= allowed);
            return true;
        }
    };

    ~RowStore() { clear(); }

    KivDravoGui_TreeItem* make(KivDravoGui_TreeItem* parent, Tessel::TesselElement* setElement)
    {
        if (blocks.empty() || usedInLast == Sova::blockSize(blocks.size() - 1)) {
            blocks.emplace_back(new Row[Sova::blockSize(blocks.size())]);
            usedInLast = 0;
        }
        Row& row = blocks.back()[usedInLast];
        KivDravoGui_TreeItem* item = new (row.storage) KivDravoGui_TreeItem(parent, setElement);
        row.setElement = setElement;
        ++usedInLast;
        Q_ASSERT(usedInLast <= Sova::blockSize(blocks.size() - 1));
        return item;
    }

    /// The placeholder that stands for every gap among the sub-rows of \a parent.
    KivDravoGui_TreeItem* gapSlotOf(KivDravoGui_TreeItem* parent)
    {
        Q_ASSERT(parent);
        std::unique_ptr<KivDravoGui_TreeItem>& placeholder = gapSlots[parent];
        if (!placeholder)
            placeholder.reset(new KivDravoGui_TreeItem(parent, nullptr));
        return placeholder.get();
    }

    template <typename Function>
    void forEach(Function function)
    {
        for (std::size_t block = 0; block < blocks.size(); ++block) {
            const std::size_t used = block + 1 == blocks.size() ? usedInLast : Sova::blockSize(block);
            Q_ASSERT(used <= Sova::blockSize(block));
            for (std::size_t i = 0; i < used; ++i)
                function(blocks[block][i]);
        }
    }

    void clear()
    {
        // Flat, so that very deep documents need no deep recursion to go away.
        forEach([](Row& row) { row.item()->~KivDravoGui_TreeItem(); });
        blocks.clear();
        usedInLast = 0;
        context.clear();
        gapSlots.clear();
    }
};

} // namespace KivDravoGui
