{* A unit with a class. }
unit Solo;

interface

type
  {* A widget. }
  TWidget = class
  public
    procedure Show;
  end;

const
  {* A constant. }
  One = 1;

implementation

end.
