{* Painting on top of Alpha. }
unit Beta;

interface

uses
  Alpha;

const
  {* Largest size here. }
  MaxSize = 20;

var
  {* Sum of sizes. }
  Total: Integer;

type
  {* Kind of paint. }
  TKind = (kdA, kdB);

  {* Shared name, second unit. }
  TShared = class
  public
    constructor Create;
    procedure Reset;
  end;

  {* Something that paints. }
  IPainter = interface
    procedure Paint;
  end;

{* Clears Beta. }
procedure Clear;
{* Resets everything. }
procedure Reset;

implementation

end.
