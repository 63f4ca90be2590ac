{* Shapes to draw. }
unit Shapes;

interface

uses Geometry;

const
  {* The most shapes a canvas holds. }
  MaxShapes = 10;
  Hidden = 3 deprecated 'use MaxShapes';

{$I shapes.inc}

type
  {* A shape; see @see(TCircle, the circle) and @see(Nowhere, nothing). }
  TShape = class(TObject)
  private
    FName: string;
  public
    {* Draws it. @param Canvas where @param Bogus nothing }
    procedure Draw(Canvas: TObject; Scale: Integer);
    {* Broken @see no paren }
    function Area: Double;
    property Name: string read FName;
  end;

  TCircle = class(TShape)
  end;

{* Adds. @param A first @param B second }
function Add(const A, B: Integer): Integer;
{* bad @ }
procedure Clear;
{*****}
var Count: Integer;
{* Cut off @link(http://example.org }
var Limit: Integer;

implementation
end.
