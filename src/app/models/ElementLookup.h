#pragma once

#include <QList>
#include <QString>

namespace pennoxa {

// Texts and privacy rectangles are found by id: the index of the first with that id, or -1.
template <typename Element> qsizetype indexOfId(const QList<Element>& elements, const QString& id)
{
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements[i].id == id) {
            return i;
        }
    }
    return -1;
}

} // namespace pennoxa
