{* Drawing on a canvas.
   @author Ann Smith
   @version 2.1, beta
   @copyright (c) 2026 The Authors }
unit Canvas;

interface

uses Geometry;

type
  {* Where to draw. @br See @see(TPen.Width, the pen width) and @link(https://example.org/canvas). }
  TCanvas = class(TObject)
  protected
    FPen: TObject;
  public
    {* Moves the pen.
       @param V where to, as a @see(Geometry.TVector, vector)
       @raises EDraw when the canvas is closed
       @return @tab the distance moved
       @note Café "a@b" }
    function MoveTo(const V: TVector): Double; deprecated 'use LineTo';
  end;

  TPen = class
    Width: Integer;
  end;

const Old = 1 platform;

implementation
end.
