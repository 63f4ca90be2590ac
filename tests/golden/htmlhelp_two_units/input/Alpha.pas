{* Drawing primitives. }
unit Alpha;

interface

const
  {* Largest size. }
  MaxSize = 10;

var
  {* Calls so far. }
  Counter: Integer;

type
  {* Drawing mode. }
  TMode = (mdOne, mdTwo);

  {* Base of everything that draws. }
  TBase = class
  private
    FValue: Integer;
  public
    {* Free tag. }
    Tag: Integer;
    {* Makes a base. }
    constructor Create;
    {* Draws once. }
    procedure Draw; overload;
    {* Draws several times. }
    procedure Draw(Times: Integer); overload;
    {* The value. }
    property Value: Integer read FValue;
  end;

  {* Shared name, first unit. }
  TShared = class
  public
    constructor Create;
    procedure Reset;
  end;

{* One argument. }
function Compute(X: Integer): Integer; overload;
{* Two arguments. }
function Compute(X, Y: Integer): Integer; overload;
{* Clears Alpha. }
procedure Clear;

implementation

end.
