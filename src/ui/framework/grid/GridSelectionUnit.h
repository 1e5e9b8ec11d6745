#pragma once

#include <cstddef>
#include <vector>

// The rows a user marked in a grid, as positions in the result's buffer, in
// the order they were marked (commands that walk the selection keep that
// order). Positions stay valid while the result is open: rows are only ever
// appended to the buffer.
class TGridSelection {
public:
    int Count() const { return static_cast<int>(m_order.size()); }
    bool IsEmpty() const { return m_order.empty(); }
    bool Contains(int row) const
    {
        return row >= 0 && row < static_cast<int>(m_marked.size()) && m_marked[static_cast<size_t>(row)];
    }
    // Rows in the order they were marked.
    const std::vector<int> &Rows() const { return m_order; }

    // True when the row was not marked before.
    bool Add(int row);
    bool Remove(int row);
    // Marks the row when it is not, unmarks it when it is; true when marked now.
    bool Toggle(int row);
    void Clear();

private:
    std::vector<int> m_order;
    std::vector<bool> m_marked;
};
