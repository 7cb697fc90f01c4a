#include "shot_steps.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"

#include <QTextStream>
#include <QWidget>

bool ShotSteps::fail(const char* step)
{
    QTextStream(stderr) << "shots: " << step << Qt::endl;
    return false;
}

QWidget* ShotSteps::darkPage()
{
    auto* page = new QWidget();
    ThemeRoles::setBackground(page, Palette::kBackground);
    return page;
}
