/*
 * Steps the game 200 times, then draws and saves one frame.
 */
#include "kivharness.h"
#include "kivtest.h"

#include "game.h"

#include <gtest/gtest.h>

TEST(Game, TitleScreenShows)
{
    GameHarness cGame;
    cGame.Step(200);
    cGame.Frame();
    cGame.Save("/tmp/zub_title.bmp");
}
