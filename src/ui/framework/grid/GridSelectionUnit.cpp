/*
 * Keeps every mark in two forms that Add, Remove and Clear update together. m_marked is a per-row
 * flag grown on demand, which lets Contains answer by index. m_order holds the rows in marking
 * order.
 */
#include "ui/framework/grid/GridSelectionUnit.h"

#include <algorithm>

bool TGridSelection::Add(int row)
{
    if (row < 0 || Contains(row))
        return false;
    if (row >= static_cast<int>(m_marked.size()))
        m_marked.resize(static_cast<size_t>(row) + 1, false);
    m_marked[static_cast<size_t>(row)] = true;
    m_order.push_back(row);
    return true;
}

bool TGridSelection::Remove(int row)
{
    if (!Contains(row))
        return false;
    m_marked[static_cast<size_t>(row)] = false;
    m_order.erase(std::find(m_order.begin(), m_order.end(), row));
    return true;
}

bool TGridSelection::Toggle(int row)
{
    if (Contains(row)) {
        Remove(row);
        return false;
    }
    return Add(row);
}

void TGridSelection::Clear()
{
    m_order.clear();
    m_marked.clear();
}
