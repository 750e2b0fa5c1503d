#include "firewall/ZmTreeListItem.h"

ZmTreeListItem::ZmTreeListItem(int iconIndex) : CTLItem(iconIndex) {}
