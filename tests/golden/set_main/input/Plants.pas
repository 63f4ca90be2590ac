{* Plants of the garden, with text in several encodings: UTF-8 as in
   Žluťoučký kůň, Čech, Straße, 中文; Latin-1 as in M�ller, �pfel, caf�.
   @author Jane Doe
   @author "jane@example.org"
   @version 2.1, beta
   @copyright (c) 2023 Gardeners & Co. <all rights>
   @note Plants never move. }
unit Plants;

interface

const
  {* Maximum height, in metres. }
  MaxHeight = 120;
  {* A limit of the plant unit; the garden has a variable of the same name. }
  Limit = 3;

type
  {* A growing plant. It grows by @see(Grow, growing) up to
     @see(MaxHeight, the height limit). }
  TPlant = class
  public
    {* Current height. }
    Height: Integer;
    {* Grows the plant by @see(Amount, the amount).
       @param Amount metres to add
       @raises ETooTall when the height would pass @see(MaxHeight, MaxHeight)
       @raises EDead }
    procedure Grow(Amount: Integer);
  end;

  {* A tree, the tallest @see(TPlant, plant). }
  TTree = class(TPlant)
  published
    {* Number of rings. }
    property Rings: Integer read FRings;
  end;

implementation

end.
